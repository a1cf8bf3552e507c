#pragma once
// The player's keys, mouse buttons and pad controls for every named input, one row per
// input. The rows and their defaults come from the DeviceBindings table, so an input added
// there shows up here with no further change; inputs that share every control by default
// (entering and leaving a car) share a row. Codes are the device layer's own numbers: key
// scan codes, mouse buttons 1..5, pad buttons, and pad axes from kPadAxisBase on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

class SettingsStore;

enum class BindDevice : std::uint8_t { Keyboard, Mouse, Pad };

class BindingTable {
 public:
  static constexpr int kUnbound = -1;
  static constexpr int kKeySlots = 2;
  static constexpr int kPadAxisBase = 100;

  // One control. On the keyboard, an axis row takes a pair of keys: `code` drives it
  // towards -1, `positive` towards 1.
  struct Slot {
    int code = kUnbound;
    int positive = kUnbound;
    bool operator==(const Slot&) const = default;
    bool bound() const { return code != kUnbound; }
  };

  // The slots of each device: at least kKeySlots keys, one pad control and, for buttons,
  // one mouse button (mouse movement stays the look axes), more where the device table
  // gives more defaults. The panel shows the first ones; the others still work.
  struct Row {
    std::string label;                 // the player's words: "Enter car / Leave car"
    std::vector<std::string> targets;  // the inputs it drives, first one names its keys
    bool axis = false;                 // driven between -1 and 1
    float padScale = 1;                // a pad axis reading times this (sign, look rate)
    std::vector<Slot> keys;
    std::vector<Slot> mouse;
    std::vector<Slot> pad;
    const std::vector<Slot>& Slots(BindDevice d) const {
      return d == BindDevice::Keyboard ? keys : d == BindDevice::Mouse ? mouse : pad;
    }
    bool operator==(const Row&) const = default;
  };

  // A cell: one slot of one device of a row.
  struct Cell {
    int row = 0;
    BindDevice device = BindDevice::Keyboard;
    int slot = 0;
    bool operator==(const Cell&) const = default;
  };

  // The defaults of the DeviceBindings table.
  BindingTable();

  const std::vector<Row>& rows() const { return rows_; }
  // The cell's control; an unbound slot for a cell that does not exist.
  const Slot& At(const Cell& c) const;
  const Slot& DefaultAt(const Cell& c) const;
  // Whether `c` can be bound at all (mouse movement, for one, cannot be moved).
  bool Bindable(const Cell& c) const;
  // Whether `code` is a control of the cell's device that the cell can take: a pad axis
  // row wants a stick, a key must exist.
  bool Fits(const Cell& c, int code) const;
  // Sets one cell (for a keyboard axis row both keys of the pair). False when it does
  // not fit; the table is then unchanged.
  bool Set(const Cell& c, Slot value);
  void ResetToDefaults();

  // Cells whose control another row also uses on the same device.
  bool InConflict(const Cell& c) const;
  // "R: Reload, Jump; Mouse Left: Fire1, Melee", empty without conflicts.
  std::string ConflictText() const;

  // "Left Shift", "Mouse Right", "A / D", "Right Trigger"; "-" when unbound.
  std::string Describe(const Cell& c) const;
  static std::string CodeName(BindDevice device, int code);
  static bool ValidCode(BindDevice device, int code);

  // Reads every cell from `store` under `prefix` ("pc.bind.key.Jump.0"); a stored value
  // that is not a control of the cell keeps the default, with one error line naming the
  // key. Cells without a key keep their default.
  void Load(const SettingsStore& store, std::string_view prefix);
  // Writes the cells that differ from their defaults, and those stored before.
  void Save(SettingsStore& store, std::string_view prefix) const;
  // The store key of a cell (a keyboard axis pair has two: ".neg" and ".pos").
  std::string Key(std::string_view prefix, const Cell& c, bool positive = false) const;

  // Same controls in every cell.
  bool SameBindings(const BindingTable& o) const { return rows_ == o.rows_; }

 private:
  std::vector<Row> rows_;
  std::vector<Row> defaults_;
};

}  // namespace dt
