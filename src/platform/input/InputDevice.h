#pragma once
// What the devices report each frame, and the interface they implement. Several devices
// may write one state: buttons add up (held if any holds them), axes keep the largest
// deflection.
#include <array>
#include <cmath>

#include "platform/input/Input.h"

namespace dt {

struct JoystickState {
  std::array<float, kInputCount> axes{};    // raw values (a button's own analogue value)
  std::array<bool, kInputCount> buttons{};  // held; axes have none
  std::array<bool, kKeyCount> keys{};       // held

  void Clear() { *this = {}; }
  void SetAxis(InputAxis a, float v) {
    if (a.valid() && std::fabs(v) > std::fabs(axes[a.index()])) axes[a.index()] = v;
  }
  void Press(InputButton b) {
    if (b.valid()) buttons[b.index()] = true;
  }
  void PressKey(KeyCode k) { keys[static_cast<int>(k)] = true; }
  // The raw axis reading: a held button reads 1.
  float RawAxis(int i) const { return buttons[i] ? 1.0f : axes[i]; }
  bool operator==(const JoystickState&) const = default;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // Called once per frame, before any hook, with the state the devices share this frame.
  virtual void Poll(JoystickState& state) = 0;
};

}  // namespace dt
