#pragma once
// What the actors of a level (gunmen, vehicles, dialogs, the cutscene) may ask of the level
// controller, which sits above them: they reach it through the game state rather than by
// including it, so the controller can depend on them and never the other way round.
namespace dt {
class GameObject;
}

class LevelLink {
 public:
  // The player being played, or nullptr before the level has one.
  virtual dt::GameObject* Player() = 0;
  // The briefing panel is up: the game stays held (time scale 0) until its Go.
  virtual bool BriefingShown() = 0;
  // The opening cutscene is over: the briefing and the hints come up.
  virtual void CutsceneDone() = 0;

 protected:
  ~LevelLink() = default;
};
