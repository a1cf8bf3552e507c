/*
 * Sets up adverts, sound and frame rate for the menu, then answers its buttons by loading scenes,
 * opening links, quitting or asking for a rewarded video. FreeCoins only requests the video; the
 * reward comes later, when the advertising service raises RewardedVideoWatched and the handler
 * added in OnEnable calls GiveFreeCoins. OnDisable removes that handler, and rewardToken_ tells
 * whether one is held.
 */
#include "frontend/mainmenu/MainMenu.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/Advertising.h"
#include "services/Analytics.h"
#include "state/GameCurrency.h"
#include "state/SceneId.h"

namespace {
constexpr int kFreeCoinsSlot = 6;
constexpr int kFreeCoins = 100;
}  // namespace

void MainMenu::Start() {
  Advertising::Service().HideBigBanner();
  worldTime().targetFrameRate = 60;
  world().System<dt::AudioSystem>().pause = false;
  Analytics::LogEvent("MainMenu");
}

void MainMenu::OnEnable() {
  // Zero means no handler is held. Without this check a second call would add another one and lose
  // the first token, so GiveFreeCoins would run twice for one video and the first handler could
  // not be removed.
  if (rewardToken_) return;
  rewardToken_ = Advertising::Service().RewardedVideoWatched.Add(this, [this] { GiveFreeCoins(); });
}

void MainMenu::OnDisable() {
  if (!rewardToken_) return;
  Advertising::Service().RewardedVideoWatched.Remove(rewardToken_);
  // Back to zero, or the next OnEnable would take the handler for still present and add none.
  rewardToken_ = 0;
}

void MainMenu::Update() {
  // The phone's back key and the desktop's Escape ask before quitting. A press, not the held
  // key: a back press that left level selection must not open this dialog as well.
  if (dt::GameObject* p = SettingsPanel.get(); p && p->activeInHierarchy()) return;
  // Escape only shows the dialog; quitting itself goes through Exit.
  if (dt::Input::GetKeyDown(dt::KeyCode::Escape))
    if (dt::GameObject* d = ExitDialog.get()) d->SetActive(true);
}

void MainMenu::PlayBtn() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::LevelSelect));
}
void MainMenu::Exit() {
  dt::Application::Quit();
}
void MainMenu::FreeCoins() {
  Advertising::Service().ShowRewardedVideo(kFreeCoinsSlot);
}
void MainMenu::GiveFreeCoins() {
  GameCurrency::Of(world()).SetCurrency(kFreeCoins);
}

void MainMenu::RateUsBtn() {
  Analytics::LogEvent("RateUs");
  dt::Application::OpenURL(dt::Application::settings().storePage);
}

void MainMenu::MoreFunBtn() {
  dt::Application::OpenURL(dt::Application::settings().developerPage);
}
void MainMenu::PrivacyPolicy() {
  dt::Application::OpenURL(dt::Application::settings().privacyPolicy);
}

void MainMenu::Describe(dt::Meta<MainMenu>& m) {
  m.field("RateUs", &MainMenu::RateUs);
  m.field("ExitDialog", &MainMenu::ExitDialog);
  m.field("Life", &MainMenu::Life);
  m.field("StoryBoard", &MainMenu::StoryBoard);
  m.field("SettingsPanel", &MainMenu::SettingsPanel);
  m.method("PlayBtn", &MainMenu::PlayBtn);
  m.method("Exit", &MainMenu::Exit);
  m.method("FreeCoins", &MainMenu::FreeCoins);
  m.method("GiveFreeCoins", &MainMenu::GiveFreeCoins);
  m.method("RateUsBtn", &MainMenu::RateUsBtn);
  m.method("MoreFunBtn", &MainMenu::MoreFunBtn);
  m.method("PrivacyPolicy", &MainMenu::PrivacyPolicy);
}

REGISTER_COMPONENT(MainMenu);
