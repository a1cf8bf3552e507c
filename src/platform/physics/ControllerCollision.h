#pragma once
// What the character controllers ask of the physics world: a capsule swept along a move,
// the surface under it, a way out of overlaps, and its place after the move. Only solid
// colliders on layers the controller's collides with (and not set to ignore it) block.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace dt {

class CharacterController;
class CollisionFilter;

class ControllerCollision {
 public:
  ControllerCollision(btDiscreteDynamicsWorld& dynamics, const CollisionFilter& filter);
  ControllerCollision(const ControllerCollision&) = delete;
  ControllerCollision& operator=(const ControllerCollision&) = delete;

  bool SweepController(const CharacterController& cc, const Vector3& from, const Vector3& to,
                       PhysicsWorld::SweepHit* hit);
  bool ControllerSurface(const CharacterController& cc, const Vector3& from, const Vector3& to,
                         Vector3* normal);
  Vector3 Depenetrate(const CharacterController& cc, const Vector3& center);
  void PlaceController(CharacterController& cc, const Vector3& center);

 private:
  btDiscreteDynamicsWorld& dynamics_;
  const CollisionFilter& filter_;
};

}  // namespace dt
