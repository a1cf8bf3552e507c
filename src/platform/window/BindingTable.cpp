/*
 * Builds and edits the table that says which key, mouse button or pad control drives each named
 * input. The constructor gathers the DeviceBindings defaults by name, merges buttons with equal
 * controls into one row and keeps a copy of the result as the defaults. Later changes touch slot
 * values alone: Set, which Load also goes through, checks a value before writing it, and
 * ResetToDefaults puts the copy back. Row and slot counts stay fixed, so a Cell means the same
 * place in the current and the default rows. Conflicts are worked out from the rows on request and
 * do not block a change.
 */
#include "platform/window/BindingTable.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/DeviceBindings.h"
#include "platform/window/InputWords.h"

namespace dt {

namespace {
constexpr int kMouseButtons = 5;  // left, middle, right, back, forward

// What the DeviceBindings table gives one input.
struct Defaults {
  std::vector<int> keys;
  // Negative and positive key of an axis; a button's keys go into `keys` instead.
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> mouse;
  std::vector<int> pad;
  float padScale = 1;
  bool axis = false;
  // Decides whether two buttons share a row. The vectors compare in order, so C then Left Ctrl
  // differs from Left Ctrl then C. `axis` and `padScale` are left out; the constructor checks
  // `axis` itself.
  bool operator==(const Defaults& o) const {
    return keys == o.keys && pairs == o.pairs && mouse == o.mouse && pad == o.pad;
  }
  bool empty() const { return keys.empty() && pairs.empty() && mouse.empty() && pad.empty(); }
};

// An unknown name is logged and becomes an unbound slot, so one bad entry costs its own slot and
// not the table.
int KeyCode(const char* name) {
  const SDL_Scancode s = SDL_GetScancodeFromName(name);
  if (s == SDL_SCANCODE_UNKNOWN) {
    Log::Error(std::string("input: unknown key name '") + name + "'");
    return BindingTable::kUnbound;
  }
  return static_cast<int>(s);
}

int PadButtonCode(const char* name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
  if (b == SDL_CONTROLLER_BUTTON_INVALID) {
    Log::Error(std::string("input: unknown pad button '") + name + "'");
    return BindingTable::kUnbound;
  }
  return static_cast<int>(b);
}

int PadAxisCode(const char* name) {
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name);
  if (a == SDL_CONTROLLER_AXIS_INVALID) {
    Log::Error(std::string("input: unknown pad axis '") + name + "'");
    return BindingTable::kUnbound;
  }
  // The offset lets one int hold both kinds of pad control: button "a" is 0 and axis "leftx", also
  // 0 in SDL, becomes 100.
  return BindingTable::kPadAxisBase + static_cast<int>(a);
}

// Tells the two kinds apart and has no upper limit; ValidCode adds that.
bool IsPadAxis(int code) {
  return code >= BindingTable::kPadAxisBase;
}

// These words are part of the store keys as well as the error text, so changing one would leave
// bindings saved under the old word unread.
const char* DeviceWord(BindDevice d) {
  switch (d) {
    case BindDevice::Keyboard:
      return "key";
    case BindDevice::Mouse:
      return "mouse";
    case BindDevice::Pad:
      return "pad";
  }
  return "?";
}

std::string NoSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Mouse movement always turns the view; the look rows say so in their mouse cell.
bool IsLookRow(const BindingTable::Row& r) {
  // Needs a row with at least one target, which the constructor gives each row.
  return r.targets.front() == "Mouse X" || r.targets.front() == "Mouse Y";
}
}  // namespace

BindingTable::BindingTable() {
  std::vector<std::string> order;
  std::map<std::string, Defaults, std::less<>> found;
  // Finds or creates the entry for a name and notes the name in `order` the first time. The test
  // must come before `found[name]`, which inserts. References into a std::map outlive later
  // inserts.
  auto at = [&](const char* name) -> Defaults& {
    if (!found.contains(name)) order.emplace_back(name);
    return found[name];
  };
  // Axes first, then buttons, each in the table's own order; any other name a binding
  // uses follows.
  for (const KeyAxisBinding& b : DeviceBindings::KeyAxes()) at(b.axis).axis = true;
  for (const PadAxisBinding& b : DeviceBindings::PadAxes())
    if (!b.button) at(b.axis).axis = true;
  // The axes were met in binding order; they are set aside and put back in AxisNames order.
  // `found` keeps their entries, so a later `at` does not append them a second time.
  std::vector<std::string> axes = order;
  order.clear();
  for (const char* a : DeviceBindings::AxisNames())
    if (std::find(axes.begin(), axes.end(), a) != axes.end()) order.emplace_back(a);
  for (const std::string& a : axes)
    if (std::find(order.begin(), order.end(), a) == order.end()) order.push_back(a);
  for (const char* b : DeviceBindings::ButtonNames()) at(b);

  for (const KeyAxisBinding& b : DeviceBindings::KeyAxes())
    at(b.axis).pairs.emplace_back(KeyCode(b.negative), KeyCode(b.positive));
  for (const KeyBinding& b : DeviceBindings::Keys()) at(b.button).keys.push_back(KeyCode(b.key));
  for (const MouseButtonBinding& b : DeviceBindings::MouseButtons())
    at(b.button).mouse.push_back(static_cast<int>(b.mouseButton));
  for (const PadButtonBinding& b : DeviceBindings::PadButtons())
    at(b.button).pad.push_back(PadButtonCode(b.padButton));
  for (const PadAxisBinding& b : DeviceBindings::PadAxes()) {
    // An axis binding that names a button belongs to the button's row: "righttrigger" becomes pad
    // code 105 of Fire1, while "leftx" becomes 100 of Horizontal.
    Defaults& d = at(b.button ? b.button : b.axis);
    d.pad.push_back(PadAxisCode(b.padAxis));
    // A scale belongs to axis rows; a button row keeps 1.
    if (!b.button) d.padScale = b.scale;
  }

  for (const std::string& name : order) {
    const Defaults& d = found[name];
    // A button that every device binds exactly like an earlier one joins its row.
    auto same = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) {
      // The first target's defaults stand for the whole row. Without the `empty` test, buttons
      // with no default control would all fall into one row. Handbrake has Space and pad "a" just
      // as Jump does, so it joins Jump's row.
      return !d.axis && !r.axis && !d.empty() && found[r.targets.front()] == d;
    });
    if (same != rows_.end()) {
      same->targets.push_back(name);
      same->label += " / " + InputWords::Of(name);
      continue;
    }
    Row r;
    r.label = InputWords::Of(name);
    r.targets = {name};
    r.axis = d.axis;
    r.padScale = d.padScale;
    if (d.axis)
      for (const auto& [negative, positive] : d.pairs) r.keys.push_back({negative, positive});
    else
      for (int k : d.keys) r.keys.push_back({k});
    for (int m : d.mouse) r.mouse.push_back({m});
    for (int p : d.pad) r.pad.push_back({p});
    // Grows the list but does not cut it: Jump has Space and gets a second, unbound slot, while an
    // input with three default keys would keep all three.
    if (r.keys.size() < kKeySlots) r.keys.resize(kKeySlots);
    // An axis row gets no spare mouse slot, which is what makes its mouse cell unbindable.
    if (!d.axis && r.mouse.empty()) r.mouse.resize(1);
    if (r.pad.empty()) r.pad.resize(1);
    rows_.push_back(std::move(r));
  }
  // Taken once the rows are complete, so both lists have the same shape and DefaultAt can use the
  // same cell as At.
  defaults_ = rows_;
}

namespace {
// The slot of `c` in `rows`, or nullptr for a cell that does not exist.
template <class Rows>
auto* SlotOf(Rows& rows, const BindingTable::Cell& c) {
  using SlotPtr = decltype(&rows[0].pad[0]);
  // Negative numbers are refused before the cast to an unsigned index. The typed null keeps the
  // deduced return type the same on each path, for const and non-const rows alike.
  if (c.row < 0 || c.row >= static_cast<int>(rows.size())) return SlotPtr{};
  auto& r = rows[static_cast<std::size_t>(c.row)];
  auto& slots = c.device == BindDevice::Keyboard ? r.keys
                : c.device == BindDevice::Mouse  ? r.mouse
                                                 : r.pad;
  if (c.slot < 0 || c.slot >= static_cast<int>(slots.size())) return SlotPtr{};
  return &slots[static_cast<std::size_t>(c.slot)];
}

// Lives as long as the program, so At and DefaultAt can return a reference to it for a cell that
// does not exist.
const BindingTable::Slot kNoSlot;
}  // namespace

const BindingTable::Slot& BindingTable::At(const Cell& c) const {
  const Slot* s = SlotOf(rows_, c);
  return s ? *s : kNoSlot;
}

const BindingTable::Slot& BindingTable::DefaultAt(const Cell& c) const {
  const Slot* s = SlotOf(defaults_, c);
  return s ? *s : kNoSlot;
}

bool BindingTable::Bindable(const Cell& c) const {
  return SlotOf(rows_, c) != nullptr;
}

// Checks the code against the device alone, not the row. kUnbound fails here for every device, so
// callers deal with it first.
bool BindingTable::ValidCode(BindDevice device, int code) {
  switch (device) {
    case BindDevice::Keyboard: {
      if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return false;
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
      // SDL gives an empty name to scan codes it has no name for; those count as no key.
      return name && *name;
    }
    case BindDevice::Mouse:
      return code >= 1 && code <= kMouseButtons;
    case BindDevice::Pad:
      // The axis test comes first because axis codes lie above the button range. With SDL's six
      // axes, 105 passes and 106 does not.
      if (IsPadAxis(code)) return code < kPadAxisBase + SDL_CONTROLLER_AXIS_MAX;
      return code >= 0 && code < SDL_CONTROLLER_BUTTON_MAX;
  }
  return false;
}

bool BindingTable::Fits(const Cell& c, int code) const {
  if (!Bindable(c)) return false;
  // Clearing is allowed in each cell that exists, axis rows included.
  if (code == kUnbound) return true;
  if (!ValidCode(c.device, code)) return false;
  // A stick drives an axis row; a button cannot.
  if (c.device == BindDevice::Pad && rows_[static_cast<std::size_t>(c.row)].axis)
    return IsPadAxis(code);
  // A button row takes pad buttons and pad axes alike, so a trigger can fire.
  return true;
}

bool BindingTable::Set(const Cell& c, Slot value) {
  // All checks run before the write, so a refused value leaves the cell as it was. Fits also
  // proves that the cell exists, which the write below relies on.
  if (!Fits(c, value.code)) return false;
  const bool pair = c.device == BindDevice::Keyboard && rows_[static_cast<std::size_t>(c.row)].axis;
  if (pair) {
    // A pair is bound as a whole or not at all: a key with -1 as its partner is refused, -1 with
    // -1 clears the cell.
    if (!Fits(c, value.positive) || (value.code == kUnbound) != (value.positive == kUnbound))
      return false;
  } else {
    // A stray second code would otherwise make equal slots compare unequal and show up as a use of
    // that key.
    value.positive = kUnbound;
  }
  *SlotOf(rows_, c) = value;
  return true;
}

void BindingTable::ResetToDefaults() {
  rows_ = defaults_;
}

namespace {
// Every (device, code) the table uses, with the rows using it, in table order.
using Uses = std::vector<std::pair<std::pair<BindDevice, int>, std::vector<int>>>;
// Counts each row once per control, however many of its slots use it, so two slots of one row do
// not conflict. Merged inputs are one row and do not conflict with each other either.
Uses CollectUses(const std::vector<BindingTable::Row>& rows) {
  Uses uses;
  auto note = [&](BindDevice d, int code, int row) {
    if (code == BindingTable::kUnbound) return;
    auto it = std::find_if(uses.begin(), uses.end(), [&](const auto& u) {
      return u.first == std::pair{d, code};
    });
    if (it == uses.end()) {
      uses.push_back({{d, code}, {row}});
    } else if (std::find(it->second.begin(), it->second.end(), row) == it->second.end()) {
      it->second.push_back(row);
    }
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const BindingTable::Row& r = rows[static_cast<std::size_t>(i)];
    for (const BindingTable::Slot& k : r.keys) {
      note(BindDevice::Keyboard, k.code, i);
      note(BindDevice::Keyboard, k.positive, i);
    }
    for (const BindingTable::Slot& m : r.mouse) note(BindDevice::Mouse, m.code, i);
    for (const BindingTable::Slot& p : r.pad) note(BindDevice::Pad, p.code, i);
  }
  return uses;
}
}  // namespace

bool BindingTable::InConflict(const Cell& c) const {
  if (!Bindable(c)) return false;
  const Slot& s = At(c);
  for (const auto& [control, rowsUsing] : CollectUses(rows_)) {
    if (control.first != c.device || rowsUsing.size() < 2) continue;
    // An unbound half matches nothing, as CollectUses leaves kUnbound out. For a key pair, either
    // half is enough.
    if (control.second == s.code || control.second == s.positive) return true;
  }
  return false;
}

std::string BindingTable::ConflictText() const {
  std::string out;
  for (const auto& [control, rowsUsing] : CollectUses(rows_)) {
    if (rowsUsing.size() < 2) continue;
    if (!out.empty()) out += "; ";
    out += CodeName(control.first, control.second) + ":";
    for (std::size_t i = 0; i < rowsUsing.size(); ++i)
      out += (i ? ", " : " ") + rows_[static_cast<std::size_t>(rowsUsing[i])].label;
  }
  return out;
}

std::string BindingTable::CodeName(BindDevice device, int code) {
  if (code == kUnbound) return "-";
  // This test guards the array lookups below: mouse codes are 1 to 5 here, so `code - 1` stays
  // within the five names.
  if (!ValidCode(device, code)) return "?";
  switch (device) {
    case BindDevice::Keyboard: {
      // The key where it lies on the player's keyboard layout (an AZERTY "Z" where the
      // scan code is W's place); the scan code's own name where the layout names none.
      const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
      const char* name = key != SDLK_UNKNOWN ? SDL_GetKeyName(key) : "";
      // Returning copies the text into a std::string at once; SDL may reuse its buffer on the next
      // SDL_GetKeyName call.
      return name && *name ? name : SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    }
    case BindDevice::Mouse: {
      static constexpr const char* kNames[] = {"Mouse Left", "Mouse Middle", "Mouse Right",
                                               "Mouse Back", "Mouse Forward"};
      return kNames[code - 1];
    }
    case BindDevice::Pad: {
      static constexpr const char* kAxes[] = {"Left Stick X",  "Left Stick Y", "Right Stick X",
                                              "Right Stick Y", "Left Trigger", "Right Trigger"};
      // Indexed by SDL's button number, so the order must follow SDL_GameControllerButton. Buttons
      // past the end fall back to SDL's own name.
      static constexpr const char* kButtons[] = {"A",
                                                 "B",
                                                 "X",
                                                 "Y",
                                                 "Back",
                                                 "Guide",
                                                 "Start",
                                                 "Left Stick",
                                                 "Right Stick",
                                                 "Left Shoulder",
                                                 "Right Shoulder",
                                                 "D-pad Up",
                                                 "D-pad Down",
                                                 "D-pad Left",
                                                 "D-pad Right"};
      if (IsPadAxis(code)) {
        const int a = code - kPadAxisBase;
        if (a < static_cast<int>(std::size(kAxes))) return kAxes[a];
        const char* s = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a));
        return s ? s : "?";
      }
      if (code < static_cast<int>(std::size(kButtons))) return kButtons[code];
      const char* s =
          SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
      return s ? s : "?";
    }
  }
  return "?";
}

std::string BindingTable::Describe(const Cell& c) const {
  if (c.row < 0 || c.row >= static_cast<int>(rows_.size())) return "";
  const Row& r = rows_[static_cast<std::size_t>(c.row)];
  // Must come before the Bindable test: axis rows have no mouse slot, so "moves" would otherwise
  // not be reached.
  if (c.device == BindDevice::Mouse && r.axis) return IsLookRow(r) ? "moves" : "";
  if (!Bindable(c)) return "";
  const Slot& s = At(c);
  if (!s.bound()) return "-";
  if (c.device == BindDevice::Keyboard && r.axis)
    return CodeName(c.device, s.code) + " / " + CodeName(c.device, s.positive);
  return CodeName(c.device, s.code);
}

// Builds the name from the row's first target, so Jump's row stores Handbrake's controls under
// Jump, and a change of that first target changes the key. With prefix "pc.", the first key pair
// of "Mouse X" gives "pc.bind.key.MouseX.0.neg" and ".pos". A row out of range throws, from `at`.
std::string BindingTable::Key(std::string_view prefix, const Cell& c, bool positive) const {
  const Row& r = rows_.at(static_cast<std::size_t>(c.row));
  std::string key = std::string(prefix) + "bind." + DeviceWord(c.device) + "." +
                    NoSpaces(r.targets.front()) + "." + std::to_string(c.slot);
  if (c.device == BindDevice::Keyboard && r.axis) key += positive ? ".pos" : ".neg";
  return key;
}

namespace {
// Every cell of the table, in order.
template <class F>
void ForEachCell(const std::vector<BindingTable::Row>& rows, F&& f) {
  // Devices without slots in a row yield no cells. The callback may change slot values, as Load
  // does, but must not add or remove rows or slots.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    for (BindDevice d : {BindDevice::Keyboard, BindDevice::Mouse, BindDevice::Pad})
      for (int k = 0; k < static_cast<int>(rows[static_cast<std::size_t>(i)].Slots(d).size()); ++k)
        f(BindingTable::Cell{i, d, k});
}
}  // namespace

// Overwrites just the cells it finds stored; the others keep what the table holds at the call,
// which is the default on a new or reset table.
void BindingTable::Load(const SettingsStore& store, std::string_view prefix) {
  ForEachCell(rows_, [&](const Cell& c) {
    if (!Bindable(c)) return;
    const bool pair =
        c.device == BindDevice::Keyboard && rows_[static_cast<std::size_t>(c.row)].axis;
    const std::string key = Key(prefix, c), posKey = pair ? Key(prefix, c, true) : "";
    // One stored half of a pair is enough to go on. The absent half then reads as INT_MIN, Set
    // refuses the pair, and the loss is logged instead of passed over.
    if (!store.HasKey(key) && (!pair || !store.HasKey(posKey))) return;
    // A float under the key reads as the default: INT_MIN marks it as damaged.
    Slot value{store.GetInt(key, INT_MIN), pair ? store.GetInt(posKey, INT_MIN) : kUnbound};
    if (!Set(c, value)) {
      // Set left the cell untouched, so this is the binding that stays in force and the one the
      // message names.
      const Slot& d = At(c);
      Log::Error("settings: " + key + " holds " + std::to_string(value.code) +
                 (pair ? " (.pos " + std::to_string(value.positive) + ")" : "") + ", not a " +
                 DeviceWord(c.device) + " control for " +
                 rows_[static_cast<std::size_t>(c.row)].label + "; it stays " +
                 (d.bound() ? Describe(c) : "unbound"));
    }
  });
}

void BindingTable::Save(SettingsStore& store, std::string_view prefix) const {
  ForEachCell(rows_, [&](const Cell& c) {
    if (!Bindable(c)) return;
    const Slot& s = At(c);
    const bool pair =
        c.device == BindDevice::Keyboard && rows_[static_cast<std::size_t>(c.row)].axis;
    const std::string key = Key(prefix, c);
    // A default is skipped only if nothing is stored for it. After Jump was saved on another key
    // and then reset, Space must be written over the old value, or the next Load would bring that
    // back.
    if (s == DefaultAt(c) && !store.HasKey(key)) return;
    store.SetInt(key, s.code);
    // Both halves are written together, since Load refuses a pair with one missing.
    if (pair) store.SetInt(Key(prefix, c, true), s.positive);
  });
}

}  // namespace dt
