#pragma once
// What the physics world keeps per Bullet object: a rigid body, or a collider standing on
// its own (static, trigger, controller). For the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderState.h"
#include "platform/physics/Rigidbody.h"

namespace dt::detail {

struct BodyState {
  std::unique_ptr<btCollisionObject> object;
  btRigidBody* rigid = nullptr;
  Rigidbody* rigidbody = nullptr;  // for rigid bodies
  ColliderState* owner = nullptr;  // for standalone objects
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> solids;
  bool inWorld = false;
  bool kinematic = false;
  bool wasActive = true;
  std::uint64_t stamp = 0;
  Vector3 preVelocity{};
  // What the rigid body was last configured with.
  float mass = -1, drag = -1, angularDrag = -1, dampingDt = -1;
  bool useGravity = true;
  int factors = -1;
  std::size_t index = 0;  // in Impl::bodies
  int seenLayer = 0;

  bool dynamic() const { return rigid && !kinematic; }
  bool trigger() const { return owner && owner->trigger; }
  bool controller() const { return owner && owner->controller; }
  // Moves under its own power: pairs with static colliders are worth testing.
  bool moving() const { return rigid || (owner && (owner->controller || owner->rigidbody)); }
  int layer() const {
    if (rigidbody) return rigidbody->gameObject().layer();
    return owner ? owner->collider->gameObject().layer() : 0;
  }
};

// Whether a query may meet the broadphase candidate `proxy`: never `exclude`; an object of a
// collider standing on its own when `accepts(collider, body)` says so; a rigid body when it
// has solid colliders (its own colliders are judged hit by hit).
template <class Accepts>
bool QueryCandidate(const btBroadphaseProxy* proxy, const btCollisionObject* exclude,
                    const Accepts& accepts) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (obj == exclude) return false;
  auto* b = static_cast<BodyState*>(obj->getUserPointer());
  if (!b) return false;
  if (b->owner) return accepts(*b->owner, *b);
  return !b->solids.empty();
}

}  // namespace dt::detail
