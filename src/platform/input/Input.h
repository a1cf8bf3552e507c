#pragma once
// The virtual joystick as game code reads it: named axes and buttons, the back key and the
// pointer flags. Intern names once (`static const auto kJump = Input::Button("Jump");`) and
// query by id in per-frame code; the string overloads look the name up on every call.
// Unknown names are reported once each and read as 0 / false.
#include <cstdint>
#include <optional>
#include <string_view>

namespace dt {

class VirtualJoystick;

// Every name the on-screen controls provide: four axes, then the buttons (the car adds
// its handbrake and its camera's view switch). A button also
// has an axis value (1 while held), so GetAxis("Fire1") works.
inline constexpr std::string_view kInputNames[] = {
    "Horizontal", "Vertical", "Mouse X", "Mouse Y",      "Jump",      "Crouch",    "Fire1",
    "Fire2",      "Aim",      "Reload",  "ThrowGrenade", "Melee",     "Inventory", "Enter",
    "BEnter",     "Exit",     "BExit",   "Handbrake",    "ChangeView"};
inline constexpr int kInputCount = static_cast<int>(std::size(kInputNames));
inline constexpr int kFirstButton = 4;
inline constexpr int kMouseX = 2, kMouseY = 3;

enum class KeyCode : std::uint8_t { None, Escape, Return, Space, Backspace, Tab };
inline constexpr std::string_view kKeyNames[] = {"None",  "Escape",    "Return",
                                                 "Space", "Backspace", "Tab"};
inline constexpr int kKeyCount = static_cast<int>(std::size(kKeyNames));

class InputAxis {
 public:
  constexpr InputAxis() = default;
  bool valid() const { return index_ >= 0; }
  int index() const { return index_; }
  bool operator==(const InputAxis&) const = default;

 private:
  friend class Input;
  friend class InputButton;
  constexpr explicit InputAxis(int i) : index_(static_cast<std::int8_t>(i)) {}
  std::int8_t index_ = -1;
};

class InputButton {
 public:
  constexpr InputButton() = default;
  bool valid() const { return index_ >= 0; }
  int index() const { return index_; }
  // The same control read as an axis.
  InputAxis axis() const;
  bool operator==(const InputButton&) const = default;

 private:
  friend class Input;
  constexpr explicit InputButton(int i) : index_(static_cast<std::int8_t>(i)) {}
  std::int8_t index_ = -1;
};

enum class CursorLockMode { None, Locked, Confined };

// Pointer lock and visibility, applied by the window layer. Reset with the input system.
struct Cursor {
  static inline CursorLockMode lockState = CursorLockMode::None;
  static inline bool visible = true;
};

class Input {
 public:
  // Interned ids; invalid (and reported once) for unknown names. Axis() accepts button
  // names too; Button() only button names.
  static InputAxis Axis(std::string_view name);
  static InputButton Button(std::string_view name);
  // Silent lookups (the script parser words its own errors).
  static InputAxis FindAxis(std::string_view name);
  static InputButton FindButton(std::string_view name);
  static std::optional<KeyCode> FindKey(std::string_view name);
  static std::string_view NameOf(InputAxis a);
  static std::string_view NameOf(InputButton b);
  static std::string_view NameOf(KeyCode k);

  // Smoothed towards the raw value (see VirtualJoystick).
  static float GetAxis(InputAxis a);
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(InputAxis a);
  static float GetAxisRaw(std::string_view name);
  // Held.
  static bool GetButton(InputButton b);
  static bool GetButton(std::string_view name);
  // Only in the frame it went down / came up.
  static bool GetButtonDown(InputButton b);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(InputButton b);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  // Any key, mouse button or pad button went down this frame.
  static bool anyDown();
  // Centres every axis and releases every button until the devices report them again.
  static void ResetInputAxes();

  // The joystick the game reads: the current world's input system's (made on first use).
  static VirtualJoystick& joystick();
  // Used by InputSystem.
  static void SetCurrent(VirtualJoystick* joystick);
  static VirtualJoystick* current();
};

}  // namespace dt
