#pragma once
// The desktop controls: which key, mouse button or game-pad control raises which named
// axis or button of the game's input. Names of keys and pad controls are SDL's own
// ("W", "Left Shift", "a", "lefttrigger"), resolved once when the device layer starts.
#include <span>

namespace dt {

// A key held raises a button.
struct KeyBinding {
  const char* key;
  const char* button;
};

// Two keys drive an axis between -1 and 1.
struct KeyAxisBinding {
  const char* negative;
  const char* positive;
  const char* axis;
};

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

struct MouseButtonBinding {
  MouseButton mouseButton;
  const char* button;
};

struct PadButtonBinding {
  const char* padButton;
  const char* button;
};

// A stick or trigger drives an axis (value times `scale`); with `button` set, it also holds
// that button while past kPadButtonThreshold.
struct PadAxisBinding {
  const char* padAxis;
  const char* axis;
  float scale;
  const char* button;
};

// A round on-screen button of touch play, placed from the bottom-right corner in screen
// heights so it sits under the right thumb on any screen shape; it holds `button` (and
// `second`, for controls that share one place) while a finger rests on it.
struct TouchButtonBinding {
  const char* label;
  const char* button;
  const char* second;
  float fromRight, fromBottom, radius;
};

struct DeviceBindings {
  // Look axes per frame at full stick tilt.
  static constexpr float kStickLookRate = 0.6f;
  // Sticks ignore tilts below this.
  static constexpr float kPadDeadZone = 0.15f;
  static constexpr float kPadButtonThreshold = 0.5f;

  static std::span<const KeyBinding> Keys();
  static std::span<const KeyAxisBinding> KeyAxes();
  static std::span<const MouseButtonBinding> MouseButtons();
  static std::span<const PadButtonBinding> PadButtons();
  static std::span<const PadAxisBinding> PadAxes();
  static std::span<const TouchButtonBinding> TouchButtons();
  // Every button name the game reads, so a device can report each one (released or not).
  static std::span<const char* const> ButtonNames();
  static std::span<const char* const> AxisNames();
};

}  // namespace dt
