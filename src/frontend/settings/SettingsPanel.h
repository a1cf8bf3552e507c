#pragma once
// The settings panel of the main menu and the pause panel: a general page (sound, look,
// display) whose value texts and step buttons name their setting, and a controls page with
// one row per named input and a cell per keyboard slot, mouse and pad. A cell tapped
// listens for the next key, button or stick (Escape gives up); controls that two rows
// share are marked and listed. Back (Escape) closes the panel and shows `returnTo` again.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/window/BindingTable.h"

namespace dt {
class Button;
class Image;
class Text;
}  // namespace dt

class SettingsPanel : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> generalPage;
  dt::Ref<dt::GameObject> controlsPage;
  // Parallel lists: the setting each value text shows.
  std::vector<std::string> valueNames;
  std::vector<dt::Ref<dt::Text>> valueTexts;
  // One row of the controls page: children "label", "key0", "key1", "mouse", "pad", each
  // cell with a text child named after it plus "Text". Placed rows are named "Bind<input>"
  // and their cells "<input>Key0", "<input>Key1", "<input>Mouse", "<input>Pad" ("JumpKey0"),
  // each with its text "<cell>Text".
  const dt::Template* rowTemplate = nullptr;
  dt::Ref<dt::GameObject> rowParent;
  float rowTop = 0;
  float rowHeight = 30;
  dt::Ref<dt::Text> hintText;
  dt::Ref<dt::Text> conflictText;
  dt::Color cellColor{0.16f, 0.18f, 0.27f, 1};
  dt::Color conflictColor{0.75f, 0.2f, 0.2f, 1};
  dt::Color listenColor{0.88f, 0.69f, 0.13f, 1};
  std::string idleHint;
  // Shown again when the panel closes (the pause panel); may be empty.
  dt::Ref<dt::GameObject> returnTo;

  static void Describe(dt::Meta<SettingsPanel>& m);

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  // Also when the scene goes: a cell listening then must not leave the devices capturing.
  void OnDisable() override;

  void Close();
  void ShowGeneral();
  void ShowControls();
  void Increase(const std::string& name);
  void Decrease(const std::string& name);
  void ResetBindings();
  // Starts listening for a control for one cell (the cells' own taps call it).
  void Rebind(const dt::BindingTable::Cell& cell);

 private:
  struct CellView {
    dt::BindingTable::Cell cell;
    dt::Ref<dt::Button> button;
    dt::Ref<dt::Image> image;
    dt::Ref<dt::Text> text;
  };
  void BuildRows();
  void RefreshValues();
  void RefreshCells();
  void StopListening();
  void Listen();

  std::vector<CellView> cells_;
  bool built_ = false;
  bool listening_ = false;
  bool wantPositive_ = false;  // the second key of an axis pair comes next
  int pendingNegative_ = dt::BindingTable::kUnbound;
  dt::BindingTable::Cell listenCell_;
};
