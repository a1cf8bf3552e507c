#include "platform/window/DeviceBindings.h"

namespace dt {

namespace {
// "Fire2" is the run button and "Aim" the aiming one; the vehicle buttons share a key per
// vehicle kind, since entering and leaving never happen in the same state, and the car's
// handbrake and view switch share every control of jump and crouch, which a driver has no
// use for (so the settings panel shows each pair as one row, not as a conflict).
constexpr KeyBinding kKeys[] = {
    {"Space", "Jump"},
    {"C", "Crouch"},
    {"Left Ctrl", "Crouch"},
    {"Left Shift", "Fire2"},
    {"R", "Reload"},
    {"G", "ThrowGrenade"},
    {"V", "Melee"},
    {"Q", "Inventory"},
    {"Tab", "Inventory"},
    {"E", "Enter"},
    {"E", "Exit"},
    {"F", "BEnter"},
    {"F", "BExit"},
    {"Return", "Fire1"},
    {"Space", "Handbrake"},
    {"C", "ChangeView"},
    {"Left Ctrl", "ChangeView"},
};

constexpr KeyAxisBinding kKeyAxes[] = {
    {"A", "D", "Horizontal"},
    {"Left", "Right", "Horizontal"},
    {"S", "W", "Vertical"},
    {"Down", "Up", "Vertical"},
};

constexpr MouseButtonBinding kMouseButtons[] = {
    {MouseButton::Left, "Fire1"},
    {MouseButton::Right, "Aim"},
    {MouseButton::Middle, "Melee"},
};

constexpr PadButtonBinding kPadButtons[] = {
    {"a", "Jump"},
    {"b", "Crouch"},
    {"x", "Reload"},
    {"y", "Inventory"},
    {"leftstick", "Fire2"},
    {"rightshoulder", "ThrowGrenade"},
    {"leftshoulder", "Melee"},
    {"dpup", "Enter"},
    {"dpup", "Exit"},
    {"dpdown", "BEnter"},
    {"dpdown", "BExit"},
    {"a", "Handbrake"},
    {"b", "ChangeView"},
};

constexpr PadAxisBinding kPadAxes[] = {
    {"leftx", "Horizontal", 1, nullptr},
    {"lefty", "Vertical", -1, nullptr},  // pads report down as positive
    {"rightx", "Mouse X", DeviceBindings::kStickLookRate, nullptr},
    {"righty", "Mouse Y", -DeviceBindings::kStickLookRate, nullptr},
    {"righttrigger", "Fire1", 1, "Fire1"},
    {"lefttrigger", "Aim", 1, "Aim"},
};

// Clear of the weapon box and ammo count in the bottom-right corner and of the pause
// button above them; fire is the largest, where the thumb rests.
constexpr TouchButtonBinding kTouchButtons[] = {
    {"Fire", "Fire1", nullptr, 0.36f, 0.30f, 0.075f},
    {"Aim", "Aim", nullptr, 0.58f, 0.20f, 0.055f},
    {"Run", "Fire2", nullptr, 0.58f, 0.40f, 0.05f},
    {"Melee", "Melee", nullptr, 0.76f, 0.28f, 0.05f},
    // A driver neither jumps nor crouches: these two are the handbrake and the view switch.
    {"Jump", "Jump", "Handbrake", 0.15f, 0.36f, 0.055f},
    {"Crouch", "Crouch", "ChangeView", 0.15f, 0.52f, 0.05f},
    {"Reload", "Reload", nullptr, 0.36f, 0.50f, 0.05f},
    {"Grenade", "ThrowGrenade", nullptr, 0.54f, 0.58f, 0.05f},
    {"Holster", "Inventory", nullptr, 0.15f, 0.68f, 0.05f},
    {"Car", "Enter", "Exit", 0.34f, 0.70f, 0.05f},
    {"Bike", "BEnter", "BExit", 0.52f, 0.76f, 0.05f},
};

constexpr const char* kButtonNames[] = {
    "Jump",      "Crouch", "Fire1",  "Fire2", "Aim",   "Reload",    "ThrowGrenade", "Melee",
    "Inventory", "Enter",  "BEnter", "Exit",  "BExit", "Handbrake", "ChangeView"};
constexpr const char* kAxisNames[] = {"Horizontal", "Vertical", "Mouse X",
                                      "Mouse Y",    "Fire1",    "Aim"};
}  // namespace

std::span<const KeyBinding> DeviceBindings::Keys() {
  return kKeys;
}
std::span<const KeyAxisBinding> DeviceBindings::KeyAxes() {
  return kKeyAxes;
}
std::span<const MouseButtonBinding> DeviceBindings::MouseButtons() {
  return kMouseButtons;
}
std::span<const PadButtonBinding> DeviceBindings::PadButtons() {
  return kPadButtons;
}
std::span<const PadAxisBinding> DeviceBindings::PadAxes() {
  return kPadAxes;
}
std::span<const TouchButtonBinding> DeviceBindings::TouchButtons() {
  return kTouchButtons;
}
std::span<const char* const> DeviceBindings::ButtonNames() {
  return kButtonNames;
}
std::span<const char* const> DeviceBindings::AxisNames() {
  return kAxisNames;
}

}  // namespace dt
