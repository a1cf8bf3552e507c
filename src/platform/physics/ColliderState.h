#pragma once
// What the physics world keeps per collider in it: its Bullet shape, the object carrying
// it (its own, or its rigid body's), and the fields as last pushed to the simulation. For
// the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace dt {

class Collider;
class Rigidbody;
class CharacterController;

namespace detail {

struct BodyState;

// Colliders on one transform form a chain; the first listens to the transform and puts
// the whole chain on the dirty list when it moves (or its layer or tag changes).
struct ColliderState final : Transform::ChangeListener {
  void TransformChanged(Transform&) override {
    for (ColliderState* cs = this; cs; cs = cs->nextOnTransform) cs->MarkDirty();
  }
  void MarkDirty() {
    if (queued) return;
    queued = true;
    dirty->push_back(this);
  }

  std::vector<ColliderState*>* dirty = nullptr;
  ColliderState* nextOnTransform = nullptr;
  bool queued = false;  // on the dirty list
  bool polled = false;  // synced every step (controllers and parts of rigid bodies)
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<BodyState> own;  // standalone object (static, trigger, controller)
  BodyState* body = nullptr;       // the object carrying the shape (own or a rigid body's)
  Rigidbody* rigidbody = nullptr;  // attached body, also for triggers that move with it
  ShapeSpec spec;
  Vector3 scale{1, 1, 1};
  bool trigger = false;
  bool plane = false;
  std::uint64_t stamp = 0;
  Transform* parent = nullptr;
  btTransform local = btTransform::getIdentity();  // relative to the rigid body
  int childIndex = -1;                             // in the body's compound, or -1
  int ignoreCount = 0;                             // IgnoreCollision entries naming it
  std::size_t index = 0;                           // in Impl::colliders
  std::uint64_t serial = 0;                        // this stay in the world
  int layer = 0;                                   // as last pushed to the broadphase
  std::string tag;                                 // likewise, for tagged triggers
};

// The collider behind a Bullet object (and compound child index).
inline ColliderState* ResolveCollider(const btCollisionObject* obj, int childIndex) {
  const btCollisionShape* shape = obj->getCollisionShape();
  if (shape && shape->isCompound()) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return shape ? static_cast<ColliderState*>(shape->getUserPointer()) : nullptr;
}

}  // namespace detail
}  // namespace dt
