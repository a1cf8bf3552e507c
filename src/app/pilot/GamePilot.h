#pragma once
// Plays the whole game on its own, from whatever screen the run is on, through the buttons a
// player taps and the joystick: gives consent, reads the story board, picks the next level
// (or the one asked for) and the vehicle shown, plays the level with the level pilot, waits
// for the reward and goes on with Next. A lost level is retried, the revive declined, a few
// times. `--pilot` runs it in a window or headless; it writes only input.
#include <memory>
#include <string>

#include "app/pilot/LevelPilot.h"
#include "platform/core/Ref.h"

class LevelManager;

namespace dt {

class World;

class GamePilot {
 public:
  // `onlyLevel`: that level once (the run starts in it or picks it), 0: level after level
  // to the last.
  GamePilot(World& world, int onlyLevel);
  ~GamePilot();
  GamePilot(const GamePilot&) = delete;
  GamePilot& operator=(const GamePilot&) = delete;

  // Writes the input for the next frame. Call once before each frame.
  void BeforeFrame();
  // The road is over: the level asked for (or the last one) is won, or a level was lost or
  // stuck too often to go on.
  bool Finished() const { return finished_; }
  bool Won() const { return won_; }

 private:
  enum class Screen { Other, Loading, MainMenu, LevelSelect, VehicleSelect, Gameplay };
  void Entered();
  void ChooseVehicle();
  void Play();
  // Taps `path` when it is shown; true when tapped.
  bool Tap(const char* path);
  void Finish(bool won, const std::string& why);

  World& world_;
  int onlyLevel_;
  std::unique_ptr<LevelPilot> level_;
  Screen screen_ = Screen::Other;
  int sceneLoads_ = -1;
  // The level being played, and the controller it was begun with (a retry makes a new one).
  int playing_ = 0;
  Ref<LevelManager> begunWith_;
  long frame_ = 0, screenFrames_ = 0, levelFrames_ = 0, overFrames_ = 0;
  int losses_ = 0;
  // Vehicle selection: the step of the purchase, the coins before it, and whether the
  // second vehicle is owned.
  int vehicleStep_ = 0, coinsBefore_ = 0;
  bool vehicleBought_ = false;
  bool reported_ = false, finished_ = false, won_ = false;
};

}  // namespace dt
