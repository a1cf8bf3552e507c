#include "vehicles/Impact.h"

#include "ai/EnemyBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Knockable.h"

namespace vehicles {

namespace {
constexpr float kBodyMass = 80;  // what a person weighs against the vehicle
}  // namespace

bool Strike(dt::GameObject& vehicle, const dt::Collision& c) {
  dt::Collider* hit = c.collider.get();
  dt::Rigidbody* body = vehicle.GetComponent<dt::Rigidbody>();
  if (!hit || !body) return false;
  // The other stood (a person, a post): the vehicle moved at minus the relative velocity.
  const dt::Vector3 before = -c.relativeVelocity;
  dt::GameObject* other = nullptr;
  float otherMass = 0;
  if (EnemyBehaviour* civilian = EnemyBehaviour::RunOver(hit->gameObject())) {
    other = &civilian->gameObject();
    otherMass = kBodyMass;
  } else if (Knockable* post = hit->gameObject().GetComponentInParent<Knockable>();
             post && post->Struck(before)) {
    other = &post->gameObject();
    otherMass = post->mass;
  }
  if (!other) return false;
  // No second blow from the same body: the two pass through each other from now on.
  for (dt::Collider* mine : vehicle.GetComponentsInChildren<dt::Collider>(true))
    for (dt::Collider* theirs : other->GetComponentsInChildren<dt::Collider>(true))
      dt::Physics::IgnoreCollision(*mine, *theirs);
  body->SetVelocity(before * (body->mass / (body->mass + otherMass)));
  return true;
}

}  // namespace vehicles
