/*
 * Connects a world's particle collision test to that world's physics. The installed query captures
 * the world by reference and casts a ray along each particle's motion over the frame, so the world
 * has to outlive it.
 */
#include "platform/render/ParticlePhysics.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleCollisions.h"

namespace dt {

void ParticlePhysics::Install(World& world) {
  world.System<ParticleCollisions>().SetQuery(
      [&world](const Vector3& from, const Vector3& to, GameObject** hit) {
        return Query(world, from, to, hit);
      });
}

bool ParticlePhysics::Query(World& world, const Vector3& from, const Vector3& to,
                            GameObject** hit) {
  // A line cast of the world's own physics (Physics::Linecast asks the current world's).
  PhysicsWorld* physics = world.FindSystem<PhysicsWorld>();
  const Vector3 d = to - from;
  const float length = d.magnitude();
  RaycastHit h;
  // A near-zero motion counts as a miss, and `||` tests it before the division by length.
  if (!physics || length < 1e-6f ||
      !physics->Raycast(from, d / length, &h, length, Physics::kDefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore))
    return false;
  Collider* c = h.collider.get();
  // `hit` may be null when the caller only wants the yes or no.
  if (hit) *hit = c ? &c->gameObject() : nullptr;
  return true;
}

}  // namespace dt
