/*
 * Opens or locks the level buttons from the saved progress, and turns a pick into a background
 * load of vehicle selection. PlayLevel records the number at once; LoadingSequence then waits a
 * second and starts the load. Update feeds the progress to the bar through the async member, which
 * is null until that load begins. Escape and BackBtn both leave for the main menu.
 */
#include "frontend/levelselect/LevelSelect.h"

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/Analytics.h"
#include "state/GameManager.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

void LevelSelect::Start() {
  worldTime().timeScale = 1;
  LevelStatus();
  Analytics::LogEvent("Level_Selection");
}

// Every button is opened first, so a repeated call also clears locks that no longer apply. With
// LevelUnlock at 3, indices 0 to 2 stay open and 3 onwards are locked; null entries are passed
// over.
void LevelSelect::LevelStatus() {
  // The first child, if there is one, shows only while the button is locked, so the order of a
  // button's children matters.
  auto setLock = [](dt::Button& b, bool locked) {
    b.interactable = !locked;
    dt::Transform& t = b.transform();
    if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(locked);
  };
  for (auto& ref : LevelButtons)
    if (dt::Button* b = ref.get()) setLock(*b, false);
  if (!Locked) return;
  const int unlocked = Preferences::Of(world()).LevelUnlock();
  for (int i = 0; i < static_cast<int>(LevelButtons.size()); ++i)
    if (i >= unlocked)
      if (dt::Button* b = LevelButtons[static_cast<std::size_t>(i)].get()) setLock(*b, true);
}

void LevelSelect::PlayLevel(int NO) {
  GameManager::Of(world()).CurrentLevel = NO;
  Preferences::Of(world()).SetLevel(NO);
  StartSequence("LoadingSequence", LoadingSequence());
}

dt::Sequence LevelSelect::LoadingSequence() {
  co_await Wait(1.0f);
  if (async) co_return;  // a second pick while the first one loads changes nothing
  async = dt::SceneManager::LoadSceneAsync(BuildIndex(SceneId::VehicleSelect));
  if (dt::GameObject* s = Load_Screen.get()) s->SetActive(true);
  // The raw pointer stays good as long as the async member holds the operation.
  auto* op = async.get();
  while (!op->isDone()) co_await dt::NextFrame();
}

void LevelSelect::BackBtn() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}
void LevelSelect::GameQuit() {
  dt::Application::Quit();
}

void LevelSelect::Update() {
  // Back (the phone's key or Escape) to the main menu, once per press.
  if (dt::Input::GetKeyDown(dt::KeyCode::Escape))
    dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
  if (async && !async->isDone())
    if (dt::Slider* bar = FillBar.get()) bar->SetValue(async->progress());
}

void LevelSelect::Describe(dt::Meta<LevelSelect>& m) {
  m.field("Load_Screen", &LevelSelect::Load_Screen);
  m.field("Locked", &LevelSelect::Locked);
  m.field("LevelButtons", &LevelSelect::LevelButtons);
  m.field("FillBar", &LevelSelect::FillBar);
  m.field("CurrentLevel", &LevelSelect::CurrentLevel);
  m.field("playbtn", &LevelSelect::playbtn);
  m.method("PlayLevel", &LevelSelect::PlayLevel);
  m.method("BackBtn", &LevelSelect::BackBtn);
  m.method("GameQuit", &LevelSelect::GameQuit);
  m.method("LevelStatus", &LevelSelect::LevelStatus);
}

REGISTER_COMPONENT(LevelSelect);
