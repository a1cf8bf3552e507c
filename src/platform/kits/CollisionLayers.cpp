/*
 * Passes collider pairs on to Physics and keeps a process-wide map from instance id to first
 * layer, which SetLayer fills and RestoreLayers empties.
 */
#include "platform/kits/CollisionLayers.h"

#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace dt {

namespace {
// Original layer by object, while moved.
std::unordered_map<std::uint64_t, int>& Saved() {
  static std::unordered_map<std::uint64_t, int> saved;
  return saved;
}
}  // namespace

void CollisionLayers::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  Physics::IgnoreCollision(a, b, ignore);
}

void CollisionLayers::IgnoreAll(Collider& shot, const std::vector<Ref<Collider>>& colliders) {
  for (const auto& r : colliders)
    if (Collider* c = r.get()) IgnoreCollision(shot, *c);
}

bool CollisionLayers::Ignores(const Collider& a, const Collider& b) {
  return Physics::GetIgnoreCollision(a, b);
}

void CollisionLayers::SetLayer(GameObject& go, int layer) {
  // An existing entry is kept: moving from layer 8 to 9 and then to 10 still restores 8.
  Saved().try_emplace(go.instanceId(), go.layer());
  go.SetLayer(layer);
}

void CollisionLayers::RestoreLayers(Collider& collider) {
  GameObject& go = collider.gameObject();
  auto it = Saved().find(go.instanceId());
  if (it == Saved().end()) return;
  go.SetLayer(it->second);
  // Dropped so that the next SetLayer records the layer the object has then.
  Saved().erase(it);
}

}  // namespace dt
