#include "app/pilot/GamePilot.h"

#include <cstdio>

#include "frontend/storyboard/storyBoard.h"
#include "level/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

namespace dt {
namespace {
constexpr long kTapEvery = 30;            // a button is looked for this often (frames)
constexpr long kRewardFrames = 60 * 4;    // the reward counts up before Next is tapped
constexpr long kStuckFrames = 60L * 600;  // ten minutes of play without an outcome
constexpr long kScreenFrames = 60L * 60;  // a minute on one menu screen
constexpr int kTries = 3;                 // a level lost this often ends the road
}  // namespace

GamePilot::GamePilot(World& world, int onlyLevel)
    : world_(world), onlyLevel_(onlyLevel), level_(std::make_unique<LevelPilot>(world)) {}

GamePilot::~GamePilot() = default;

void GamePilot::Finish(bool won, const std::string& why) {
  if (finished_) return;
  finished_ = true;
  won_ = won;
  level_->Release();
  Log::Say("pilot: " + why);
}

bool GamePilot::Tap(const char* path) {
  if (frame_ % kTapEvery != 0) return false;
  GameObject* button = UI::FindByPath(world_, path);
  if (!button || !button->activeInHierarchy()) return false;
  return UI::Click(world_, path);
}

void GamePilot::Entered() {
  sceneLoads_ = world_.scenesLoaded();
  screenFrames_ = 0;
  vehicleStep_ = 0;
  // Once a scene: the screens are told apart by their scene's id.
  SceneId id{};
  screen_ = !SceneAt(world_.activeSceneIndex(), &id) ? Screen::Other
            : id == SceneId::Loading                 ? Screen::Loading
            : id == SceneId::MainMenu                ? Screen::MainMenu
            : id == SceneId::LevelSelect             ? Screen::LevelSelect
            : id == SceneId::VehicleSelect           ? Screen::VehicleSelect
                                                     : Screen::Gameplay;
}

void GamePilot::BeforeFrame() {
  ++frame_;
  if (finished_) return;
  if (world_.scenesLoaded() != sceneLoads_) Entered();
  if (screen_ != Screen::Gameplay && ++screenFrames_ > kScreenFrames) {
    Finish(false, "stuck on the screen \"" + world_.activeSceneName() + "\"");
    return;
  }
  switch (screen_) {
    case Screen::Loading:
      Tap("consentYes");
      break;
    case Screen::MainMenu:
      // The story board opens on Play, once: read line by line as a player does.
      if (GameObject* board = UI::FindByPath(world_, "storyBoard");
          board && board->activeInHierarchy()) {
        const auto* story = board->GetComponent<storyBoard>();
        if (story && story->HasLine() && story->LineDone()) Tap("storyBoardNext");
        break;
      }
      Tap("playButton");
      break;
    case Screen::LevelSelect: {
      const int next = onlyLevel_ > 0 ? onlyLevel_ : Preferences::Of(world_).LevelUnlock();
      Tap(("Level" + std::to_string(next)).c_str());
      break;
    }
    case Screen::VehicleSelect:
      ChooseVehicle();
      break;
    case Screen::Gameplay:
      Play();
      break;
    case Screen::Other:
      break;
  }
}

void GamePilot::ChooseVehicle() {
  // Saves for the second vehicle and buys it once the coins allow, as a player would;
  // until then the first one is taken.
  if (frame_ % kTapEvery != 0) return;
  switch (vehicleStep_) {
    case 0:
      if (vehicleBought_) {
        vehicleStep_ = 3;
        return;
      }
      coinsBefore_ = GameCurrency::Of(world_).Currency();
      if (Tap("rightButton")) vehicleStep_ = 1;
      return;
    case 1:
      vehicleStep_ = 2;
      if (Tap("buyButton")) return;
      [[fallthrough]];
    case 2:
      vehicleBought_ = GameCurrency::Of(world_).Currency() < coinsBefore_;
      if (vehicleBought_ || Tap("leftButton")) vehicleStep_ = 3;
      return;
    default:
      Tap("playButton");
  }
}

void GamePilot::Play() {
  LevelManager* lm = LevelManager::Instance.get();
  if (!lm) return;
  // A new level, or the same one again after a retry: begun afresh once it runs (the last
  // level's outcome stays up until the next one starts).
  const auto& status = GameManager::Of(world_).GameStatus;
  if (lm != begunWith_.get() || lm->Current != playing_) {
    if (status) return;
    if (lm->Current != playing_) losses_ = 0;
    begunWith_ = lm;
    playing_ = lm->Current;
    level_->Begin(playing_);
    levelFrames_ = overFrames_ = 0;
    reported_ = false;
  }
  if (!LevelPilot::LevelOver(world_)) {
    if (++levelFrames_ > kStuckFrames) {
      Finish(false, "level " + std::to_string(playing_) + " stuck after ten minutes of play");
      return;
    }
    level_->Drive();
    return;
  }
  level_->Release();
  const bool won = *status == "Win";
  if (!reported_) {
    reported_ = true;
    char line[120];
    std::snprintf(line, sizeof line, "pilot: level %d %s after %.1f s of level time", playing_,
                  won ? "won" : "lost", lm->LevelTime);
    Log::Say(line);
    if (!won) ++losses_;
  }
  if (++overFrames_ < kRewardFrames) return;
  if (won) {
    const Level_Data* record = lm->CurrentRecord();
    if (onlyLevel_ > 0 || (record && record->FinalLevel)) {
      Finish(true, onlyLevel_ > 0 ? "the level is won" : "every level is won");
      return;
    }
    Tap("nextButton");
    return;
  }
  if (losses_ >= kTries) {
    Finish(false,
           "level " + std::to_string(playing_) + " lost " + std::to_string(losses_) + " times");
    return;
  }
  // The revive is declined: the road is the pilot's, not a potion's.
  if (!Tap("noReviveButton")) Tap("retryButton");
}

}  // namespace dt
