/*
 * Gives a non-kinematic body that the character controller runs into a horizontal velocity along
 * the controller's movement.
 */
#include "player/pushbodies.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kDownwards = -0.3f;
}  // namespace

void pushbodies::Describe(dt::Meta<pushbodies>& m) {
  m.field("pushPower", &pushbodies::pushPower);
}

void pushbodies::OnControllerColliderHit(const dt::ControllerColliderHit& hit) {
  dt::Rigidbody* body = hit.rigidbody.get();
  if (!body || body->isKinematic) return;
  // Standing on a body is no push.
  if (hit.moveDirection.y < kDownwards) return;
  // This sets the velocity instead of adding to it, so repeated contacts don't build up speed; the
  // vertical part becomes zero.
  body->SetVelocity(dt::Vector3{hit.moveDirection.x, 0, hit.moveDirection.z} * pushPower);
}

REGISTER_COMPONENT(pushbodies);
