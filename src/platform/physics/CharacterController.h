#pragma once
// A capsule moved only by Move(): it slides along walls, climbs steps up to stepOffset and
// slopes up to slopeLimit, and keeps skinWidth of space to what it touches. The capsule
// stands upright whatever the object's rotation; `center` is in local space. It blocks
// rigid bodies like a kinematic body, sets off triggers, and reports every collider a move
// touches through OnControllerColliderHit on its object's enabled components.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace dt {

class CharacterController;

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
// True when `flags` has any bit of `bits`.
inline bool HasFlag(CollisionFlags flags, CollisionFlags bits) {
  return (static_cast<unsigned>(flags) & static_cast<unsigned>(bits)) != 0;
}

struct ControllerColliderHit {
  Ref<CharacterController> controller;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  Vector3 point{};
  Vector3 normal{};         // surface normal at the point, towards the controller
  Vector3 moveDirection{};  // normalised motion of the Move call
  float moveLength = 0;     // how far the controller travelled in that call before the hit
};

class CharacterController : public Collider {
 public:
  float height = 2.0f;  // total, hemispheres included
  float radius = 0.5f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.0f;

  // Moves by `motion` (world space, metres), colliding and sliding. Call it from per-frame
  // or fixed-step hooks; the hit callbacks run before it returns.
  CollisionFlags Move(const Vector3& motion);
  // Touched the ground during the last Move.
  bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  // Distance actually travelled in the last Move divided by that frame's time.
  Vector3 velocity() const { return velocity_; }

  ShapeSpec shape() const override;
  WorldShape worldShape() const override;
  // Capsule centre in world space.
  Vector3 worldCenter() const;
  // Scaled radius and total height.
  float scaledRadius() const;
  float scaledHeight() const;

  static void Describe(Meta<CharacterController>& m);

 private:
  struct Pass;
  Vector3 MoveInternal(const Vector3& start, const Vector3& motion, bool allowStep, Pass& pass);

  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_{};
};

}  // namespace dt
