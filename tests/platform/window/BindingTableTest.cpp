/*
 * Exercises a table of control bindings in three stages: its starting content against the device
 * defaults, edits and the conflicts they cause, and a round trip through the settings store. Cells
 * are addressed by row, device and slot index, and the row is looked up by input name so the tests
 * don't depend on row order. The storage test works on one shared store instance, so it opens,
 * closes and reopens it in a fixed order around each load.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/window/BindingTable.h"
#include "platform/window/DeviceBindings.h"
#include "platform/window/InputWords.h"

namespace dt::test {
namespace {

using Cell = BindingTable::Cell;
using Slot = BindingTable::Slot;
// Put in front of the stored names: Jump's first keyboard cell is saved as "pc.bind.key.Jump.0".
constexpr std::string_view kPrefix = "pc.";

// Returns the first row that lists the input among its targets, or -1. Some callers cast the
// result straight to an index, so the name they pass must exist.
int RowOf(const BindingTable& t, std::string_view target) {
  for (int i = 0; i < static_cast<int>(t.rows().size()); ++i) {
    const auto& targets = t.rows()[static_cast<std::size_t>(i)].targets;
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) return i;
  }
  return -1;
}

// SDL gives scancode 0 for a name it doesn't know, and Set refuses 0 for a keyboard cell, so a
// misspelt name can't pass as a binding.
int Key(const char* name) {
  return static_cast<int>(SDL_GetScancodeFromName(name));
}

std::vector<std::string> Errors(const LogCapture& log) {
  std::vector<std::string> out;
  for (const LogCapture::Line& l : log.Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// A pad cell keeps buttons and axes in one code. SDL numbers both from 0 (button A and the left
// stick's X axis are both 0), so axes are shifted by the base to tell them apart.
int PadAxis(SDL_GameControllerAxis a) {
  return BindingTable::kPadAxisBase + static_cast<int>(a);
}

TEST(BindingTable, StartsAsTheDeviceTableWithSharedControlsInOneRowAndNoConflicts) {
  const BindingTable t;
  std::set<std::string> named;
  for (const auto& r : t.rows()) named.insert(r.targets.begin(), r.targets.end());
  for (const KeyBinding& b : DeviceBindings::Keys()) EXPECT_TRUE(named.contains(b.button));
  for (const KeyAxisBinding& b : DeviceBindings::KeyAxes()) EXPECT_TRUE(named.contains(b.axis));
  for (const MouseButtonBinding& b : DeviceBindings::MouseButtons())
    EXPECT_TRUE(named.contains(b.button));
  for (const PadButtonBinding& b : DeviceBindings::PadButtons())
    EXPECT_TRUE(named.contains(b.button));
  // A pad axis can act as a button, as a trigger does; a null button means the entry names an axis
  // instead.
  for (const PadAxisBinding& b : DeviceBindings::PadAxes())
    EXPECT_TRUE(named.contains(b.button ? b.button : b.axis));

  // Entering and leaving a car share every control, so they share a row.
  EXPECT_EQ(RowOf(t, "Enter"), RowOf(t, "Exit"));
  EXPECT_EQ(t.rows()[static_cast<std::size_t>(RowOf(t, "Enter"))].label, "Enter car / Leave car");
  EXPECT_NE(RowOf(t, "Enter"), RowOf(t, "BEnter"));
  // Rows read in the player's words, never as the inputs' own names (where a word differs).
  for (const BindingTable::Row& r : t.rows()) {
    // Rebuilds the label in target order, so Enter and Exit give "Enter car / Leave car".
    std::string words;
    for (const std::string& input : r.targets) {
      // For these inputs the player's word may equal the input's name, so the inequality check
      // below would be wrong for them.
      const bool ownWord = input == "Aim" || input == "Jump" || input == "Crouch" ||
                           input == "Reload" || input == "Melee" || input == "Handbrake";
      if (!ownWord) {
        EXPECT_NE(InputWords::Of(input), input);
      }
      words += (words.empty() ? "" : " / ") + InputWords::Of(input);
    }
    EXPECT_EQ(r.label, words);
  }
  EXPECT_EQ(t.rows()[static_cast<std::size_t>(RowOf(t, "ThrowGrenade"))].label, "Throw grenade");
  EXPECT_EQ(t.rows()[static_cast<std::size_t>(RowOf(t, "Fire2"))].label, "Run");

  const int jump = RowOf(t, "Jump"), horizontal = RowOf(t, "Horizontal");
  EXPECT_EQ(t.At({jump, BindDevice::Keyboard, 0}).code, Key("Space"));
  EXPECT_EQ(t.Describe({horizontal, BindDevice::Keyboard, 0}), "A / D");
  EXPECT_EQ(t.Describe({RowOf(t, "Fire1"), BindDevice::Pad, 0}), "Right Trigger");
  EXPECT_EQ(t.Describe({RowOf(t, "Aim"), BindDevice::Mouse, 0}), "Mouse Right");
  EXPECT_EQ(t.ConflictText(), "");
}

TEST(BindingTable, TakesOnlyControlsACellCanUseAndShowsConflicts) {
  // One table runs through all the cases, so accepted values stay in place for later ones. The
  // left stick put on the look row is still there for the last conflict check.
  BindingTable t;
  const int jump = RowOf(t, "Jump"), reload = RowOf(t, "Reload"), look = RowOf(t, "Mouse X");
  const int horizontal = RowOf(t, "Horizontal");
  struct Case {
    Cell cell;
    Slot value;
    bool taken;
  } cases[] = {
      {{jump, BindDevice::Keyboard, 0}, {Key("J")}, true},
      {{jump, BindDevice::Keyboard, 0}, {0}, false},     // no key has code 0
      {{jump, BindDevice::Keyboard, 0}, {9999}, false},  // past every key
      {{jump, BindDevice::Mouse, 0}, {4}, true},         // the back button
      {{jump, BindDevice::Mouse, 0}, {6}, false},
      {{jump, BindDevice::Pad, 0}, {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)}, true},
      {{look, BindDevice::Pad, 0}, {SDL_CONTROLLER_BUTTON_A}, false},  // a look row needs a stick
      {{look, BindDevice::Pad, 0}, {PadAxis(SDL_CONTROLLER_AXIS_LEFTX)}, true},
      {{look, BindDevice::Mouse, 0}, {1}, false},  // the mouse always looks
      {{horizontal, BindDevice::Keyboard, 1}, {Key("J"), Key("L")}, true},
      {{horizontal, BindDevice::Keyboard, 1}, {Key("J"), BindingTable::kUnbound}, false},
      {{jump, BindDevice::Keyboard, 1}, {BindingTable::kUnbound}, true},
      {{jump, BindDevice::Keyboard, 2}, {Key("J")}, false},
  };
  for (const Case& c : cases) {
    // A refused value must leave the cell exactly as it was, not cleared or half written.
    const Slot before = t.At(c.cell);
    EXPECT_EQ(t.Set(c.cell, c.value), c.taken) << c.cell.row << " " << c.value.code;
    EXPECT_EQ(t.At(c.cell), c.taken ? c.value : before);
  }

  // The reload key on Jump too: both rows are marked, the text names them.
  ASSERT_TRUE(t.Set({jump, BindDevice::Keyboard, 0}, {Key("R")}));
  EXPECT_TRUE(t.InConflict({jump, BindDevice::Keyboard, 0}));
  EXPECT_TRUE(t.InConflict({reload, BindDevice::Keyboard, 0}));
  // Conflicts are marked per cell: sharing R on the keyboard leaves the same row's pad cell
  // unmarked.
  EXPECT_FALSE(t.InConflict({reload, BindDevice::Pad, 0}));
  EXPECT_NE(t.ConflictText().find("R: Jump / Handbrake, Reload"), std::string::npos)
      << t.ConflictText();
  // The left stick now turns and moves.
  EXPECT_TRUE(t.InConflict({look, BindDevice::Pad, 0}));

  t.ResetToDefaults();
  EXPECT_TRUE(t.SameBindings(BindingTable()));
  EXPECT_EQ(t.ConflictText(), "");
}

TEST(BindingTable, StoresChangedCellsAndKeepsDefaultsForBadStoredValues) {
  TempDir dir;
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
  SettingsStore& store = SettingsStore::Instance();
  BindingTable t;
  const int jump = RowOf(t, "Jump"), horizontal = RowOf(t, "Horizontal");
  ASSERT_TRUE(t.Set({jump, BindDevice::Keyboard, 0}, {Key("J")}));
  // J is now on both Jump and the negative side of Horizontal. A conflict doesn't stop Set, and
  // the pair must survive saving and loading too.
  ASSERT_TRUE(t.Set({horizontal, BindDevice::Keyboard, 0}, {Key("J"), Key("L")}));
  t.Save(store, kPrefix);
  EXPECT_EQ(store.GetInt("pc.bind.key.Jump.0"), Key("J"));
  EXPECT_EQ(store.GetInt("pc.bind.key.Horizontal.0.pos"), Key("L"));
  // Unchanged cells leave the store alone, so a new default reaches the player.
  EXPECT_FALSE(store.HasKey("pc.bind.key.Reload.0"));
  ASSERT_TRUE(store.Save());
  SettingsStore::Close();
  // Reopening from the same directory makes the load read what was written to disk, not values
  // left in memory.
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
  BindingTable read;
  read.Load(SettingsStore::Instance(), kPrefix);
  EXPECT_TRUE(read.SameBindings(t));

  struct Bad {
    const char* key;
    int value;
    bool asFloat;
  } bad[] = {
      {"pc.bind.key.Jump.0", 9999, false},        // no such key
      {"pc.bind.key.Crouch.0", 0, false},         // the unknown key
      {"pc.bind.key.Reload.0", 5, true},          // a float where a code belongs
      {"pc.bind.mouse.Fire1.0", 99, false},       // no such mouse button
      {"pc.bind.pad.Vertical.0", 0, false},       // a pad button cannot move
      {"pc.bind.key.Vertical.0.neg", -7, false},  // half a pair that is nothing
  };
  for (const Bad& b : bad) {
    SettingsStore::Close();
    ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
    SettingsStore& s = SettingsStore::Instance();
    // Clears the good bindings saved above; a leftover J on Jump would make the loaded table
    // differ from the defaults.
    s.DeleteAll();
    if (b.asFloat)
      s.SetFloat(b.key, static_cast<float>(b.value));
    else
      s.SetInt(b.key, b.value);
    // Capture starts after the store is open and filled, so the count below covers the load alone.
    LogCapture log;
    BindingTable loaded;
    loaded.Load(s, kPrefix);
    EXPECT_TRUE(loaded.SameBindings(BindingTable())) << b.key;
    const std::vector<std::string> errors = Errors(log);
    // Exactly one error per bad value, even for half a pair. It must be an ASSERT because the next
    // line reads errors[0].
    ASSERT_EQ(errors.size(), 1u) << b.key;
    EXPECT_NE(errors[0].find(b.key), std::string::npos) << errors[0];
  }
  SettingsStore::Close();
}

}  // namespace
}  // namespace dt::test
