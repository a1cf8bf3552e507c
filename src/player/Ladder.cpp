/*
 * Hands a playercontroller the ladder from trigger entry until exit or disable. Entry raises
 * climbladder and passes the two axes, Update keeps ladderposition level with the player, and
 * Release lowers the flag; climber_ is the state they share.
 */
#include "player/Ladder.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/playercontroller.h"

namespace {

playercontroller* PlayerOf(dt::Collider& other) {
  dt::GameObject& go = other.gameObject();
  if (auto* pc = go.GetComponentInParent<playercontroller>()) return pc;
  dt::Rigidbody* body = other.attachedRigidbody();
  return body ? body->gameObject().GetComponent<playercontroller>() : nullptr;
}

}  // namespace

void Ladder::OnTriggerEnter(dt::Collider& other) {
  playercontroller* pc = PlayerOf(other);
  if (!pc) return;
  climber_ = pc;
  const dt::Transform& t = transform();
  pc->climbladder = true;
  pc->climbdirection = t.up();
  pc->ladderforward = t.forward();
  // Fills ladderposition at once, so the controller does not climb towards an old point until the
  // next Update.
  Update();
}

void Ladder::OnTriggerExit(dt::Collider& other) {
  if (PlayerOf(other) == climber_.get()) Release();
}

// The pull point rides the ladder's axis at the climber's height, so it holds him on the
// rungs without dragging him up or down.
void Ladder::Update() {
  playercontroller* pc = climber_.get();
  if (!pc) return;
  const dt::Transform& t = transform();
  const dt::Vector3 up = t.up();
  const dt::Vector3 base = t.position();
  // With base (0,1,0), up (0,1,0) and the player at height 3, Dot gives 2 and the point is
  // (0,3,0).
  pc->ladderposition = base + up * dt::Vector3::Dot(pc->transform().position() - base, up);
}

void Ladder::OnDisable() {
  Release();
}

void Ladder::Release() {
  if (playercontroller* pc = climber_.get()) pc->climbladder = false;
  climber_.reset();
}

void Ladder::Describe(dt::Meta<Ladder>&) {}

REGISTER_COMPONENT(Ladder);
