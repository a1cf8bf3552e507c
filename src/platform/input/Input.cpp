/*
 * Answers static input queries by forwarding them to one VirtualJoystick, chosen anew on every
 * call. Queries by name first turn the name into an index handle through Axis or Button, which log
 * a name they cannot resolve, and then take the same path as queries by handle. The Find functions
 * do the same lookup silently.
 */
#include "platform/input/Input.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualJoystick.h"

namespace dt {

namespace {

VirtualJoystick*& Current() {
  static VirtualJoystick* current = nullptr;
  return current;
}

// Axes and buttons share one name table, with the buttons from kFirstButton on; -1 means not
// found.
int IndexOf(std::string_view name) {
  for (int i = 0; i < kInputCount; ++i)
    if (kInputNames[i] == name) return i;
  return -1;
}

// Each bad name is reported once per run, however often it is asked for.
enum class BadName { Axis, Button, AxisAsButton };
void ReportOnce(std::string_view name, BadName kind) {
  static std::mutex mutex;
  static std::vector<std::string> reported;
  // The list is shared by the whole process, so the lock covers both the search and the insertion.
  std::lock_guard lock(mutex);
  // Compared by name alone: a name reported as a bad axis is not reported again as a bad button.
  for (const auto& r : reported)
    if (r == name) return;
  reported.emplace_back(name);
  const std::string n(name);
  switch (kind) {
    case BadName::Axis:
      Log::Error("Input: unknown axis '" + n + "'");
      break;
    case BadName::Button:
      Log::Error("Input: unknown button '" + n + "'");
      break;
    case BadName::AxisAsButton:
      Log::Error("Input: '" + n + "' is an axis, not a button");
      break;
  }
}

}  // namespace

InputAxis InputButton::axis() const {
  // Both handles index the same table, so a button can be read as an axis without another lookup.
  return valid() ? InputAxis(index_) : InputAxis{};
}

InputAxis Input::FindAxis(std::string_view name) {
  int i = IndexOf(name);
  return i >= 0 ? InputAxis(i) : InputAxis{};
}

InputButton Input::FindButton(std::string_view name) {
  int i = IndexOf(name);
  // One test turns away both an axis name, which sits below kFirstButton, and the -1 of an unknown
  // name.
  return i >= kFirstButton ? InputButton(i) : InputButton{};
}

std::optional<KeyCode> Input::FindKey(std::string_view name) {
  // Entry 0 is skipped, so its name gives nullopt like an unknown one.
  for (int i = 1; i < kKeyCount; ++i)
    if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

InputAxis Input::Axis(std::string_view name) {
  InputAxis a = FindAxis(name);
  if (!a.valid()) ReportOnce(name, BadName::Axis);
  return a;
}

InputButton Input::Button(std::string_view name) {
  InputButton b = FindButton(name);
  // A second lookup tells a known axis name from one that is in no table, to pick the message.
  if (!b.valid()) ReportOnce(name, IndexOf(name) >= 0 ? BadName::AxisAsButton : BadName::Button);
  return b;
}

std::string_view Input::NameOf(InputAxis a) {
  return a.valid() ? kInputNames[a.index()] : "";
}
std::string_view Input::NameOf(InputButton b) {
  return b.valid() ? kInputNames[b.index()] : "";
}
std::string_view Input::NameOf(KeyCode k) {
  return kKeyNames[static_cast<int>(k)];
}

VirtualJoystick& Input::joystick() {
  // A joystick given to SetCurrent takes precedence over the current world's; System creates that
  // world's InputSystem if it has none yet.
  if (VirtualJoystick* j = Current()) return *j;
  if (World* w = World::Current()) return w->System<InputSystem>().joystick();
  static VirtualJoystick idle;  // no world: everything reads as released
  return idle;
}

void Input::SetCurrent(VirtualJoystick* joystick) {
  // The pointer is kept without ownership; nullptr hands queries back to the current world.
  Current() = joystick;
}
VirtualJoystick* Input::current() {
  return Current();
}

float Input::GetAxis(InputAxis a) {
  return joystick().GetAxis(a);
}
float Input::GetAxis(std::string_view name) {
  // Scans the name table on each call; a handle kept from FindAxis avoids that.
  return GetAxis(Axis(name));
}
float Input::GetAxisRaw(InputAxis a) {
  return joystick().GetAxisRaw(a);
}
float Input::GetAxisRaw(std::string_view name) {
  return GetAxisRaw(Axis(name));
}
bool Input::GetButton(InputButton b) {
  return joystick().GetButton(b);
}
bool Input::GetButton(std::string_view name) {
  return GetButton(Button(name));
}
bool Input::GetButtonDown(InputButton b) {
  return joystick().GetButtonDown(b);
}
bool Input::GetButtonDown(std::string_view name) {
  return GetButtonDown(Button(name));
}
bool Input::GetButtonUp(InputButton b) {
  return joystick().GetButtonUp(b);
}
bool Input::GetButtonUp(std::string_view name) {
  return GetButtonUp(Button(name));
}
bool Input::GetKey(KeyCode k) {
  return joystick().GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
  return joystick().GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
  return joystick().GetKeyUp(k);
}
bool Input::anyDown() {
  return joystick().AnyDown();
}
void Input::ResetInputAxes() {
  joystick().Reset();
}

}  // namespace dt
