#pragma once
// The level pilot's hands: the virtual joystick's move and look axes and its fire, aim and
// reload buttons, written into the scripted input as a player's would be. Button changes are
// queued only when they change, and letting go of everything only once.
#include "platform/input/Input.h"

namespace dt {

class World;

class PilotStick {
 public:
  explicit PilotStick(World& world) : world_(world) {}

  // The stick for the next frame: `x` right, `y` forward, both in -1..1.
  void Move(float x, float y);
  // The look drag for the next frame.
  void Look(float x, float y);
  void HoldFire(bool down) { Hold(fireHeld_, ids_.fire, down); }
  void HoldAim(bool down) { Hold(aimHeld_, ids_.aim, down); }
  void HoldReload(bool down) { Hold(reloadHeld_, ids_.reload, down); }
  bool aimHeld() const { return aimHeld_; }
  // Presses `button` in the next frame and lets go of it in the one after (a tap).
  void Tap(InputButton button);
  // Centres both sticks and lets go of the buttons; nothing is queued while it stays so.
  void Release();
  // A freshly loaded scene starts with its input let go.
  void Reset();

 private:
  void SetAxis(InputAxis axis, float value);
  void Hold(bool& held, InputButton button, bool down);

  // Resolved once: the pilot writes these every frame.
  struct Ids {
    InputAxis horizontal = Input::Axis("Horizontal"), vertical = Input::Axis("Vertical");
    InputAxis mouseX = Input::Axis("Mouse X"), mouseY = Input::Axis("Mouse Y");
    InputButton fire = Input::Button("Fire1"), aim = Input::Button("Aim");
    InputButton reload = Input::Button("Reload");
  };

  World& world_;
  Ids ids_;
  bool fireHeld_ = false, aimHeld_ = false, reloadHeld_ = false, released_ = true;
};

}  // namespace dt
