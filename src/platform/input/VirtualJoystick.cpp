/*
 * Turns each frame's raw device state into smoothed axes, keeping the previous frame's state so
 * that presses and releases show as differences between the two.
 */
#include "platform/input/VirtualJoystick.h"

#include "platform/core/Math.h"

namespace dt {

void VirtualJoystick::Apply(const JoystickState& raw, float dt) {
  // Saved before raw_ is overwritten; otherwise no down or up edge would show.
  previous_ = raw_;
  raw_ = raw;
  for (int i = 0; i < kInputCount; ++i) {
    const float target = raw_.RawAxis(i);
    float& v = smoothed_[i];
    if (i == kMouseX || i == kMouseY) {
      v = target;
    } else if (target != 0) {
      if (v != 0 && (v > 0) != (target > 0)) v = 0;  // reversing snaps through the centre
      // From 0 towards 1, a 0.1 s frame gives 0.3.
      v = Mathf::MoveTowards(v, target, kSensitivity * dt);
    } else {
      v = Mathf::MoveTowards(v, 0, kGravity * dt);
    }
  }
}

void VirtualJoystick::Reset() {
  raw_.Clear();
  previous_.Clear();
  smoothed_.fill(0);
}

bool VirtualJoystick::AnyDown() const {
  for (std::size_t i = 0; i < raw_.buttons.size(); ++i)
    if (raw_.buttons[i] && !previous_.buttons[i]) return true;
  for (std::size_t i = 0; i < raw_.keys.size(); ++i)
    if (raw_.keys[i] && !previous_.keys[i]) return true;
  return false;
}

}  // namespace dt
