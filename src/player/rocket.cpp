/*
 * Pushes its object along the object's own z axis each frame and ends it through the removal
 * queued in Start or through the first collision, whichever comes first.
 */
#include "player/rocket.h"

#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

void rocket::Describe(dt::Meta<rocket>& m) {
  m.field("speed", &rocket::speed);
  m.field("explosion", &rocket::explosion);
  m.field("waitTime", &rocket::waitTime);
}

void rocket::Start() {
  gameObject().world().Destroy(&gameObject(), waitTime);
}

void rocket::Update() {
  if (dt::Rigidbody* body = gameObject().GetComponent<dt::Rigidbody>())
    body->AddRelativeForce({0, 0, speed});
}

void rocket::OnCollisionEnter(const dt::Collision& /*collision*/) {
  // Several contacts may come in one step: one blast.
  if (exploded_) return;
  exploded_ = true;
  dt::World& world = gameObject().world();
  // With no template set the rocket still goes, only without a blast.
  if (explosion) world.Instantiate(*explosion, transform().position(), dt::Quaternion::identity());
  world.Destroy(&gameObject());
}

REGISTER_COMPONENT(rocket);
