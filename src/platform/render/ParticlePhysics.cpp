/*
 * Answers particle collision tests with a physics linecast that ignores triggers.
 */
#include "platform/render/ParticlePhysics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"

namespace dt {

void ParticlePhysics::Install() {
  ParticleSystem::SetCollisionQuery(&ParticlePhysics::Query);
}

bool ParticlePhysics::Query(const Vector3& from, const Vector3& to, GameObject** hit) {
  RaycastHit h;
  if (!Physics::Linecast(from, to, &h, Physics::kDefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore))
    return false;
  Collider* c = h.collider.get();
  // A result without a collider still counts as a hit, with *hit null; on a miss *hit is left
  // untouched.
  if (hit) *hit = c ? &c->gameObject() : nullptr;
  return true;
}

}  // namespace dt
