/*
 * Keeps idle instances in one list per template, keyed by the template's address, and remembers by
 * instance id which template each object came from. Spawn takes from that list or builds a new
 * instance, Despawn uses the remembered origin to put it back. PoolLifetime drives the return from
 * the object itself, through a timed sequence.
 */
#include "platform/kits/ObjectPool.h"

namespace dt {

ObjectPool* ObjectPool::Current() {
  World* w = World::Current();
  return w ? &w->System<ObjectPool>() : nullptr;
}

GameObject* ObjectPool::Spawn(const Template& tpl, const Vector3& position,
                              const Quaternion& rotation, Transform* parent) {
  auto& list = waiting_[&tpl];
  while (!list.empty()) {
    GameObject* go = list.back().get();
    list.pop_back();
    if (!go || go->destroyed()) continue;  // destroyed while it waited
    go->transform().SetParent(parent, false);
    go->transform().SetPositionAndRotation(position, rotation);
    // Activated last, so OnEnable already finds the new parent and pose.
    go->SetActive(true);
    return go;
  }
  GameObject* go = world_.Instantiate(tpl, position, rotation, parent);
  if (go) origin_[go->instanceId()] = &tpl;
  return go;
}

void ObjectPool::Despawn(GameObject& go) {
  auto it = origin_.find(go.instanceId());
  if (it == origin_.end()) {
    world_.Destroy(&go);
    return;
  }
  // Without this a second Despawn would list the object twice, and two later Spawns would hand out
  // the same instance.
  if (!go.activeSelf()) return;  // already waiting
  go.SetActive(false);
  go.transform().SetParent(nullptr, true);
  waiting_[it->second].push_back(&go);
}

std::size_t ObjectPool::WaitingCount(const Template& tpl) const {
  auto it = waiting_.find(&tpl);
  return it == waiting_.end() ? 0 : it->second.size();
}

// An object of this pool that outlives the call has no origin any more, so Despawn destroys it.
void ObjectPool::OnSceneUnload() {
  waiting_.clear();
  origin_.clear();
}

void PoolLifetime::OnEnable() {
  // Each reuse activates the object and so starts the wait afresh; a lifetime of 0 or less starts
  // none.
  if (lifetime > 0) StartSequence("ReturnLater", ReturnLater());
}

Sequence PoolLifetime::ReturnLater() {
  co_await Wait(lifetime);
  gameObject().world().System<ObjectPool>().Despawn(gameObject());
}

void PoolLifetime::Describe(Meta<PoolLifetime>& m) {
  m.field("lifetime", &PoolLifetime::lifetime);
}

}  // namespace dt

using dt::PoolLifetime;
REGISTER_COMPONENT(PoolLifetime);
