#include "app/pilot/PilotStoryReader.h"

#include "app/pilot/PilotStick.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"
#include "story/GameTutorial.h"
#include "story/ManageCutsene.h"
#include "story/myDialogSystem.h"

namespace dt {
namespace {

constexpr long kReadFrames = 30;    // a typed line is read this long before Next
constexpr long kBlankFrames = 300;  // a dialog that types nothing this long is skipped
constexpr long kLetGoFrames = 4;    // hands off before a tutorial action
constexpr long kActionFrames = 10;  // how long a tutorial action is held
constexpr long kRetryFrames = 60;   // an action the tutorial did not take is tried again

// The path of the button under `root` bound to `method`, or "" when there is none.
std::string ButtonFor(GameObject& root, const std::string& method) {
  for (Button* b : root.GetComponentsInChildren<Button>(true))
    for (const UIBinding& binding : b->onClick.bindings)
      if (binding.method == method) return b->gameObject().Path();
  return {};
}

}  // namespace

void PilotStoryReader::Reset() {
  found_ = false;
  dialogs_.clear();
  cutscenes_.clear();
  tutorials_.clear();
  frame_ = 0;
  lineDoneAt_ = openSince_ = -1;
  step_ = 0;
  stepFrame_ = 0;
}

void PilotStoryReader::Find() {
  found_ = true;
  for (const auto& go : world_.objects()) {
    if (auto* d = go->GetComponent<myDialogSystem>())
      dialogs_.push_back({d, ButtonFor(*go, "btnNext"), ButtonFor(*go, "Skip")});
    if (auto* c = go->GetComponent<ManageCutsene>()) cutscenes_.push_back(c);
    if (auto* t = go->GetComponent<GameTutorial>()) tutorials_.push_back(t);
  }
}

bool PilotStoryReader::ReadDialog(Dialog& d) {
  myDialogSystem* dialog = d.dialog.get();
  if (!dialog || !dialog->gameObject().activeInHierarchy()) return false;
  if (openSince_ < 0) openSince_ = frame_;
  if (dialog->HasLine() && dialog->LineDone()) {
    if (lineDoneAt_ < 0) lineDoneAt_ = frame_;
    if (frame_ - lineDoneAt_ >= kReadFrames && !d.next.empty()) {
      UI::Click(world_, d.next);
      lineDoneAt_ = -1;
      openSince_ = frame_;
    }
  } else if (!dialog->HasLine() && frame_ - openSince_ > kBlankFrames && !d.skip.empty()) {
    UI::Click(world_, d.skip);  // nothing to read: close it as a player would
    openSince_ = frame_;
  }
  return true;
}

bool PilotStoryReader::DoTutorialStep(GameTutorial& t, PilotStick& stick) {
  if (step_ != t.x) {
    step_ = t.x;
    stepFrame_ = 0;
  }
  const long f = stepFrame_++ % (kLetGoFrames + kActionFrames + kRetryFrames);
  if (f < kLetGoFrames || f >= kLetGoFrames + kActionFrames) {
    stick.Release();
    return true;
  }
  switch (step_) {
    case 1:
      stick.Move(0, 1);
      break;
    case 2:
      stick.Look(1, 0);
      break;
    case 3:
      stick.HoldAim(true);
      break;
    case 4:
      stick.HoldFire(true);
      break;
    default:
      stick.HoldReload(true);
      break;
  }
  return true;
}

bool PilotStoryReader::Read(PilotStick& stick) {
  ++frame_;
  if (!found_) Find();
  bool open = false;
  for (Dialog& d : dialogs_) open = ReadDialog(d) || open;
  if (!open) lineDoneAt_ = openSince_ = -1;
  for (const auto& c : cutscenes_)
    if (ManageCutsene* m = c.get(); m && m->gameObject().activeInHierarchy()) open = true;
  if (open) {
    stick.Release();
    return true;
  }
  for (const auto& ref : tutorials_)
    if (GameTutorial* t = ref.get(); t && t->gameObject().activeInHierarchy() && t->nextMsg)
      return DoTutorialStep(*t, stick);
  step_ = 0;
  return false;
}

}  // namespace dt
