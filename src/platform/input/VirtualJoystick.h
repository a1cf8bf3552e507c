#pragma once
// The state game code reads, made from the devices' raw state once per frame. GetAxis
// moves towards the raw value at `sensitivity` units per second and back to 0 at
// `gravity`, jumping to 0 first when the stick reverses; the mouse axes are deltas and
// are not smoothed.
#include <array>

#include "platform/input/InputDevice.h"

namespace dt {

class VirtualJoystick {
 public:
  static constexpr float kSensitivity = 3;
  static constexpr float kGravity = 3;

  // Takes this frame's raw state; `dt` is the real time since the previous frame.
  void Apply(const JoystickState& raw, float dt);
  // Centres and releases everything (no down or up edges follow from it).
  void Reset();

  float GetAxis(InputAxis a) const { return a.valid() ? smoothed_[a.index()] : 0.0f; }
  float GetAxisRaw(InputAxis a) const { return a.valid() ? raw_.RawAxis(a.index()) : 0.0f; }
  bool GetButton(InputButton b) const { return b.valid() && raw_.buttons[b.index()]; }
  bool GetButtonDown(InputButton b) const {
    return b.valid() && raw_.buttons[b.index()] && !previous_.buttons[b.index()];
  }
  bool GetButtonUp(InputButton b) const {
    return b.valid() && !raw_.buttons[b.index()] && previous_.buttons[b.index()];
  }
  bool GetKey(KeyCode k) const { return raw_.keys[Index(k)]; }
  bool GetKeyDown(KeyCode k) const { return raw_.keys[Index(k)] && !previous_.keys[Index(k)]; }
  bool GetKeyUp(KeyCode k) const { return !raw_.keys[Index(k)] && previous_.keys[Index(k)]; }

  // Some button (a key, a click, a pad button) or key went down this frame.
  bool AnyDown() const;

  const JoystickState& raw() const { return raw_; }

 private:
  static int Index(KeyCode k) { return static_cast<int>(k); }
  JoystickState raw_, previous_;
  std::array<float, kInputCount> smoothed_{};
};

}  // namespace dt
