/*
 * Shows the tips one after another while a bar fills, then loads the main menu. StartDisclaimer
 * starts Run, which after a second sets off the ShowTips sequence and the repeating FillTick side
 * by side. ToMainMenu is the shared way out, reached after the last tip, by a skip or from an
 * empty list, and left_ lets it act only once.
 */
#include "frontend/loading/AssetsLoadingScript.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "state/SceneId.h"

void AssetsLoadingScript::Start() {
  // A player who has started the game before has read the tips once.
  skippable_ = dt::SettingsStore::Instance().GetInt("ConsentAccepted", 0) == 1;
  if (skippable_) StartDisclaimer();
}

void AssetsLoadingScript::Update() {
  if (skippable_ && running_ && !left_ && dt::Input::anyDown()) {
    // Both are stopped because the press may come during Run's first second or after it has handed
    // over to ShowTips.
    StopSequence("StartDisclaimer");
    StopSequence("ShowTips");
    ToMainMenu();
  }
}

void AssetsLoadingScript::ToMainMenu() {
  if (left_) return;
  left_ = true;
  CancelInvoke("FillTick");
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}

void AssetsLoadingScript::StartDisclaimer() {
  // The dialog's controls may fire more than once; one run is enough.
  if (running_) return;
  running_ = true;
  StartSequence("StartDisclaimer", Run());
}

dt::Sequence AssetsLoadingScript::Run() {
  co_await Wait(1.0f);
  if (dt::Image* bar = FillBar.get()) bar->SetFillAmount(0);
  if (Instructions.empty()) {
    // Nothing to show: straight on to the menu rather than dividing by zero.
    dt::Log::Error("AssetsLoadingScript on '" + gameObject().Path() + "': no Instructions");
    ToMainMenu();
    co_return;
  }
  // Ten ticks a second and 2 s a tip make 20 ticks per tip: with 5 tips each tick adds 0.01, and
  // 100 ticks fill the bar.
  incrementvalue = 1.0f / (20.0f * static_cast<float>(Instructions.size()));
  StartSequence("ShowTips", ShowTips());
  InvokeRepeating("FillTick", 0.1f, 0.1f);
}

void AssetsLoadingScript::FillTick() {
  if (dt::Image* bar = FillBar.get()) bar->SetFillAmount(bar->fillAmount() + incrementvalue);
}

dt::Sequence AssetsLoadingScript::ShowTips() {
  while (true) {
    if (i >= 0 && i < static_cast<int>(Instructions.size())) {
      if (dt::Text* t = ShowText.get()) t->text = Instructions[static_cast<std::size_t>(i)];
    }
    // Raised before the wait, so the check after it asks whether another tip follows.
    ++i;
    co_await Wait(2.0f);
    if (i >= static_cast<int>(Instructions.size())) break;
  }
  co_await Wait(2.0f);
  ToMainMenu();
}

void AssetsLoadingScript::Describe(dt::Meta<AssetsLoadingScript>& m) {
  m.field("Instructions", &AssetsLoadingScript::Instructions);
  m.field("ShowText", &AssetsLoadingScript::ShowText);
  m.field("i", &AssetsLoadingScript::i);
  m.field("FillBar", &AssetsLoadingScript::FillBar);
  m.field("incrementvalue", &AssetsLoadingScript::incrementvalue);
  m.method("StartDisclaimer", &AssetsLoadingScript::StartDisclaimer);
  m.method("FillTick", &AssetsLoadingScript::FillTick);
}

REGISTER_COMPONENT(AssetsLoadingScript);
