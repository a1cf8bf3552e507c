/*
 * Turns the pilot's wishes into events on the input system's script queue. Each axis write is
 * queued as it comes, while held buttons go through Hold, which queues changes only. Move, Look
 * and a press clear released_, so the next Release has something to let go of and later ones
 * return at once.
 */
#include "app/pilot/PilotStick.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace dt {

void PilotStick::Move(float x, float y) {
  released_ = false;
  SetAxis(ids_.horizontal, x);
  SetAxis(ids_.vertical, y);
}

void PilotStick::Look(float x, float y) {
  released_ = false;
  SetAxis(ids_.mouseX, x);
  SetAxis(ids_.mouseY, y);
}

void PilotStick::Release() {
  if (released_) return;
  SetAxis(ids_.horizontal, 0);
  SetAxis(ids_.vertical, 0);
  SetAxis(ids_.mouseX, 0);
  SetAxis(ids_.mouseY, 0);
  Hold(fireHeld_, ids_.fire, false);
  Hold(aimHeld_, ids_.aim, false);
  Hold(reloadHeld_, ids_.reload, false);
  released_ = true;
}

void PilotStick::Reset() {
  // Only the flags are cleared here and no release is queued, so the next Release does nothing
  // until the stick is used again.
  fireHeld_ = aimHeld_ = reloadHeld_ = false;
  released_ = true;
}

void PilotStick::SetAxis(InputAxis axis, float value) {
  ScriptEvent e;
  e.action = ScriptEvent::Action::Axis;
  e.axis = axis;
  e.value = value;
  world_.System<InputSystem>().script().Queue(e);
}

void PilotStick::Tap(InputButton button) {
  ScriptEvent e;
  e.action = ScriptEvent::Action::Press;
  e.button = button;
  world_.System<InputSystem>().script().Queue(e);
  e.action = ScriptEvent::Action::Release;
  // The same event is reused with its button still set; frame 1 puts the release one frame after
  // the press. A tap leaves the held flags alone.
  e.frame = 1;
  world_.System<InputSystem>().script().Queue(e);
}

void PilotStick::Hold(bool& held, InputButton button, bool down) {
  // Holding fire for 30 frames therefore queues a single press.
  if (held == down) return;
  held = down;
  if (down) released_ = false;
  ScriptEvent e;
  e.action = down ? ScriptEvent::Action::Press : ScriptEvent::Action::Release;
  e.button = button;
  world_.System<InputSystem>().script().Queue(e);
}

}  // namespace dt
