#pragma once
// The game state of a run that is not saved: the chosen level and vehicle, and the
// blackboard through which a level's components share mission progress. Part of GameState.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class LevelLink;

namespace dt {
class World;
}  // namespace dt

class GameManager {
 public:
  // The one of `world`'s game state.
  static GameManager& Of(const dt::World& world);

  // Asks the level controller of `world`'s gameplay scene (tagged "GameController") to
  // evaluate the outcome. A scene without one is reported, not a crash.
  void LevelCheck(const dt::World& world);

  // The level controller of the running gameplay scene, or nullptr once it is gone.
  LevelLink* Level() const { return levelOwner_ ? level_ : nullptr; }
  // The first controller to ask keeps the link for as long as it lives.
  void Link(LevelLink* level, dt::Component* owner) {
    if (Level()) return;
    level_ = level;
    levelOwner_ = owner;
  }

  int vehicleSelected = 1;
  int CurrentLevel = 1;
  std::optional<std::string> GameStatus;  // empty: playing; "Win", "Loose", "asc"
  float CurrentTime = 0;
  int Objectives = 0;
  bool car = false;
  bool bike = false;
  bool reward = false;
  bool nextMsg = false;
  int timeBonus = 0;
  int energyBonus = 0;
  int headShootBonus = 0;
  int TotalBonus = 0;
  bool isAutoAim = false;
  bool isAutoHeadShoot = false;
  bool isAutoReload = false;
  bool inrange = false;
  bool isGameStart = false;
  bool isFireSTart = false;
  std::optional<std::string> bikeName;
  bool playAgain = false;
  int storyNo = 0;
  // Steps of level 2's friend route reached so far (the "points" triggers), from 0 at the
  // level's start.
  int gameGrades = 0;

 private:
  friend class GameState;
  GameManager() = default;

  LevelLink* level_ = nullptr;
  dt::Ref<dt::Component> levelOwner_;
};
