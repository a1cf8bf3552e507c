/*
 * Turns button presses into changes on PcSettings and paints the outcome back into texts and
 * images; the settings and bindings themselves live outside the panel. The first OnEnable builds
 * the controls rows from the binding table, and later ones only repaint. Rebinding runs over
 * several frames: a cell's tap calls Rebind, Listen asks DeviceSettings to capture a control,
 * Update polls for it and writes the finished slot to the table. Those methods share listening_,
 * listenCell_, wantPositive_ and pendingNegative_, so any way out of listening has to clear
 * listening_ and leave no capture running.
 */
#include "frontend/settings/SettingsPanel.h"

#include "frontend/settings/PcSettings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/window/DeviceSettings.h"

using dt::BindDevice;
using dt::BindingTable;

namespace {
// The order matters: an index here is the column given to CellAt and also the index into
// kCellSuffixes, so the three must change together.
constexpr const char* kCellNames[] = {"key0", "key1", "mouse", "pad"};
// What a row's cells are called once placed ("JumpKey0", "MouseXPad"), so input scripts and
// tests can tap each one by its bare name.
constexpr const char* kCellSuffixes[] = {"Key0", "Key1", "Mouse", "Pad"};

std::string NoSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Keyboard slots take the first kKeySlots columns, then comes the mouse, and any later column is
// the pad. With two key slots, column 1 gives keyboard slot 1, column 2 the mouse and column 3 the
// pad; the last two have the single slot 0.
BindingTable::Cell CellAt(int row, int column) {
  if (column < BindingTable::kKeySlots) return {row, BindDevice::Keyboard, column};
  return {row, column == BindingTable::kKeySlots ? BindDevice::Mouse : BindDevice::Pad, 0};
}

const char* ControlWord(BindDevice d) {
  switch (d) {
    case BindDevice::Keyboard:
      return "a key";
    case BindDevice::Mouse:
      return "a mouse button";
    case BindDevice::Pad:
      return "a pad button or stick";
  }
  return "";
}
}  // namespace

void SettingsPanel::Describe(dt::Meta<SettingsPanel>& m) {
  m.field("generalPage", &SettingsPanel::generalPage);
  m.field("controlsPage", &SettingsPanel::controlsPage);
  m.field("valueNames", &SettingsPanel::valueNames);
  m.field("valueTexts", &SettingsPanel::valueTexts);
  m.field("rowTemplate", &SettingsPanel::rowTemplate);
  m.field("rowParent", &SettingsPanel::rowParent);
  m.field("rowTop", &SettingsPanel::rowTop);
  m.field("rowHeight", &SettingsPanel::rowHeight);
  m.field("hintText", &SettingsPanel::hintText);
  m.field("conflictText", &SettingsPanel::conflictText);
  m.field("cellColor", &SettingsPanel::cellColor);
  m.field("conflictColor", &SettingsPanel::conflictColor);
  m.field("listenColor", &SettingsPanel::listenColor);
  m.field("idleHint", &SettingsPanel::idleHint);
  m.field("returnTo", &SettingsPanel::returnTo);
  m.message("Close", &SettingsPanel::Close);
  m.message("ShowGeneral", &SettingsPanel::ShowGeneral);
  m.message("ShowControls", &SettingsPanel::ShowControls);
  m.message("Increase", &SettingsPanel::Increase);
  m.message("Decrease", &SettingsPanel::Decrease);
  m.message("ResetBindings", &SettingsPanel::ResetBindings);
}

void SettingsPanel::OnEnable() {
  // The window may have been resized, moved or switched (F11) since the panel last showed.
  PcSettings::Instance().RememberWindow();
  // Rows are built once and kept. A second build would add another set of rows and cells on top of
  // the first.
  if (!built_) BuildRows();
  for (std::size_t i = 0; i < valueNames.size(); ++i)
    if (!PcSettings::Known(valueNames[i]))
      dt::Log::Error("settings panel: no setting '" + valueNames[i] + "'");
  RefreshValues();
  RefreshCells();
}

void SettingsPanel::OnDisable() {
  StopListening();
}

// Sets built_ before anything can fail, so a panel without a template or parent logs its error
// once rather than at each opening.
void SettingsPanel::BuildRows() {
  built_ = true;
  dt::GameObject* parent = rowParent.get();
  if (!rowTemplate || !parent) {
    dt::Log::Error("settings panel: no row template or row parent; the controls page stays empty");
    return;
  }
  const BindingTable& table = PcSettings::Instance().bindings();
  const int rows = static_cast<int>(table.rows().size());
  for (int r = 0; r < rows; ++r) {
    dt::GameObject* row =
        gameObject().world().Instantiate(*rowTemplate, {}, {}, &parent->transform());
    if (!row) return;
    // The row's first target names its objects, so each row needs at least one. Spaces are
    // dropped: a target "Mouse X" gives the row "BindMouseX" and the pad cell "MouseXPad".
    const std::string name = NoSpaces(table.rows()[r].targets.front());
    row->SetName("Bind" + name);
    // Rows run downwards from rowTop: with rowTop 0 and rowHeight 30, row 3 sits at y = -90.
    if (dt::UIRect* rect = row->GetComponent<dt::UIRect>())
      rect->anchoredPosition.y = rowTop - rowHeight * static_cast<float>(r);
    if (dt::Transform* label = row->transform().Find("label"))
      if (dt::Text* t = label->gameObject().GetComponent<dt::Text>())
        t->text = table.rows()[r].label;
    for (int c = 0; c < static_cast<int>(std::size(kCellNames)); ++c) {
      dt::Transform* cell = row->transform().Find(kCellNames[c]);
      if (!cell) continue;
      CellView v;
      v.cell = CellAt(r, c);
      v.button = cell->gameObject().GetComponent<dt::Button>();
      v.image = cell->gameObject().GetComponent<dt::Image>();
      // The text child is looked up by its template name, so this has to come before it is renamed
      // below.
      if (dt::Transform* t = cell->Find(std::string(kCellNames[c]) + "Text")) {
        v.text = t->gameObject().GetComponent<dt::Text>();
        t->gameObject().SetName(name + kCellSuffixes[c] + "Text");
      }
      cell->gameObject().SetName(name + kCellSuffixes[c]);
      if (dt::Button* b = v.button.get()) {
        b->interactable = table.Bindable(v.cell);
        // The listener outlives this pass of the loop, so it captures its own copy of the cell and
        // not the local v.
        const BindingTable::Cell target = v.cell;
        b->onClick.AddListener([this, target] { Rebind(target); });
      }
      // A cell without a button, image or text is still kept; RefreshCells skips whichever part is
      // null.
      cells_.push_back(v);
    }
  }
}

// Pairs names and texts by index and stops at the shorter list, so a surplus entry in either one
// is ignored.
void SettingsPanel::RefreshValues() {
  const PcSettings& s = PcSettings::Instance();
  for (std::size_t i = 0; i < valueNames.size() && i < valueTexts.size(); ++i)
    if (dt::Text* t = valueTexts[i].get()) t->text = s.Text(valueNames[i]);
}

// Repaints all cells, not just the changed one, because one new binding can start or end a
// conflict in another row. Listening wins over conflict, and conflict over the plain colour.
void SettingsPanel::RefreshCells() {
  const BindingTable& table = PcSettings::Instance().bindings();
  for (const CellView& v : cells_) {
    const bool listening = listening_ && v.cell == listenCell_;
    if (dt::Text* t = v.text.get()) t->text = listening ? "..." : table.Describe(v.cell);
    if (dt::Image* i = v.image.get())
      i->color = listening ? listenColor : table.InConflict(v.cell) ? conflictColor : cellColor;
  }
  if (dt::Text* t = conflictText.get()) {
    const std::string conflicts = table.ConflictText();
    t->text = conflicts.empty() ? "" : "Shared controls: " + conflicts;
  }
  // While a cell listens, the hint holds the prompt written by Listen and must not be overwritten
  // by the idle text.
  if (dt::Text* t = hintText.get(); t && !listening_) t->text = idleHint;
}

void SettingsPanel::Close() {
  StopListening();
  if (dt::GameObject* back = returnTo.get()) back->SetActive(true);
  gameObject().SetActive(false);
}

void SettingsPanel::ShowGeneral() {
  // The controls page is about to be hidden, so a cell still listening there would take a control
  // the player can no longer see being asked for.
  StopListening();
  if (dt::GameObject* g = generalPage.get()) g->SetActive(true);
  if (dt::GameObject* c = controlsPage.get()) c->SetActive(false);
}

void SettingsPanel::ShowControls() {
  if (dt::GameObject* g = generalPage.get()) g->SetActive(false);
  if (dt::GameObject* c = controlsPage.get()) c->SetActive(true);
  RefreshCells();
}

void SettingsPanel::Increase(const std::string& name) {
  PcSettings& s = PcSettings::Instance();
  s.Step(name, 1);
  // PcSettings holds no world, so a changed volume is heard only once it is passed to this panel's
  // world. This is done for any setting, without checking whether it was a volume.
  s.ApplySound(world());
  RefreshValues();
}

void SettingsPanel::Decrease(const std::string& name) {
  PcSettings& s = PcSettings::Instance();
  s.Step(name, -1);
  s.ApplySound(world());
  RefreshValues();
}

void SettingsPanel::ResetBindings() {
  // Ends a capture first, so that a control pressed afterwards cannot overwrite one of the
  // defaults just restored.
  StopListening();
  PcSettings& s = PcSettings::Instance();
  s.bindings().ResetToDefaults();
  s.BindingsChanged();
  RefreshCells();
}

// May be called while another cell is listening: the target simply moves to the new cell.
// Resetting wantPositive_ and pendingNegative_ drops the first key of an axis pair left half done.
void SettingsPanel::Rebind(const BindingTable::Cell& cell) {
  if (!PcSettings::Instance().bindings().Bindable(cell)) return;
  listenCell_ = cell;
  listening_ = true;
  wantPositive_ = false;
  pendingNegative_ = BindingTable::kUnbound;
  Listen();
}

// Starts one capture and shows its prompt. It runs up to several times for one cell: on the tap,
// again after a control that does not fit, and for the second key of an axis pair.
void SettingsPanel::Listen() {
  const BindingTable& table = PcSettings::Instance().bindings();
  const BindingTable::Row& row = table.rows()[static_cast<std::size_t>(listenCell_.row)];
  dt::DeviceSettings::Instance().BeginCapture(listenCell_.device);
  if (dt::Text* t = hintText.get()) {
    std::string what = row.label;
    if (listenCell_.device == BindDevice::Keyboard && row.axis)
      what += wantPositive_ ? " (positive: right, up)" : " (negative: left, down)";
    t->text = std::string("Press ") + ControlWord(listenCell_.device) + " for " + what +
              "; Escape keeps the old one";
  }
  RefreshCells();
}

void SettingsPanel::StopListening() {
  // Makes the call harmless when nothing is listening, which lets Close, OnDisable and the page
  // switch call it unconditionally.
  if (!listening_) return;
  // Cleared before RefreshCells, which would otherwise paint the cell as listening again and leave
  // the prompt in place.
  listening_ = false;
  dt::DeviceSettings::Instance().CancelCapture();
  RefreshCells();
}

void SettingsPanel::Update() {
  if (!listening_) return;
  dt::DeviceSettings& device = dt::DeviceSettings::Instance();
  const std::optional<int> code = device.TakeCaptured();
  if (!code) {
    // The device layer gave up on Escape.
    if (!device.capturing()) StopListening();
    return;
  }
  PcSettings& s = PcSettings::Instance();
  BindingTable& table = s.bindings();
  // A control that does not fit the cell restarts the capture. wantPositive_ and pendingNegative_
  // stay as they are, so a bad second key does not cost the player the first.
  if (!table.Fits(listenCell_, *code)) {
    Listen();
    return;
  }
  // A keyboard slot of an axis row needs two keys, negative then positive. Pressing A and then D
  // gives Slot{A, D}. Nothing reaches the table until the second key arrives, so giving up in
  // between leaves the old pair untouched.
  const bool pair = listenCell_.device == BindDevice::Keyboard &&
                    table.rows()[static_cast<std::size_t>(listenCell_.row)].axis;
  if (pair && !wantPositive_) {
    pendingNegative_ = *code;
    wantPositive_ = true;
    Listen();
    return;
  }
  const BindingTable::Slot slot =
      pair ? BindingTable::Slot{pendingNegative_, *code} : BindingTable::Slot{*code};
  // The capture has already delivered its control, so the flag is cleared directly instead of
  // through StopListening, which would cancel it.
  listening_ = false;
  // Saving and updating the devices happen only if the table reports that it took the slot.
  if (table.Set(listenCell_, slot)) s.BindingsChanged();
  RefreshCells();
}

void SettingsPanel::LateUpdate() {
  // After every Update, so the screen below (main menu, pause) has already let this press
  // go by; on the desktop a key being bound never reaches here.
  if (!dt::Input::GetKeyDown(dt::KeyCode::Escape)) return;
  if (listening_)
    StopListening();
  else
    Close();
}

REGISTER_COMPONENT(SettingsPanel);
