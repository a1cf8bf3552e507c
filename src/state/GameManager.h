#pragma once
// The process-wide game state that is not saved: the chosen level and vehicle, and the
// blackboard through which a level's components share mission progress.
#include <optional>
#include <string>

class GameManager {
 public:
  static GameManager& Instance();
  // Drops the instance; the next Instance() starts from the creation values (tests).
  static void ResetInstanceForTests();

  // Asks the level controller of the loaded gameplay scene (tagged "GameController") to
  // evaluate the outcome. A scene without one is reported, not a crash.
  void LevelCheck();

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

 private:
  GameManager() = default;
};
