#pragma once
// The opening cutscene of level 1: hides the HUD and the player's view, plays the four
// staged scenes in turn (or skips to the last), and gives the level back to the player when
// the last scene's dialog ends.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Camera;
class CanvasGroup;
}  // namespace dt

class ManageCutsene : public dt::Behaviour {
 public:
  static constexpr float kFightTime = 10, kPoliceTime = 6, kArrestTime = 5;
  static constexpr float kCutsceneFar = 1, kPlayFar = 300;
  static constexpr float kRemoveDelay = 2;

  dt::Ref<dt::GameObject> FightScene, PoliceScene, ArrestScene, LastScene;
  dt::Ref<dt::GameObject> fadeout;
  std::vector<dt::Ref<dt::CanvasGroup>> canvases;
  std::vector<dt::Ref<dt::GameObject>> ToEnable;
  dt::Ref<dt::Camera> PlayerCam;
  dt::Ref<dt::GameObject> SkipBtn;
  // The cinema bars: they go with the cutscene's end, not with its removal a moment later,
  // or they would lie over the HUD that comes back.
  dt::Ref<dt::GameObject> letterbox;

  static void Describe(dt::Meta<ManageCutsene>& m);

  void Awake() override;
  dt::Sequence ShowCutscene();
  void Skip();
  void DisableCutScene();

 private:
  void SetAll(bool active);
};
