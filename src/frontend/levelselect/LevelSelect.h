#pragma once
// Level selection: one button per level, the levels beyond the saved progress locked; a
// pick records the level and loads vehicle selection behind a loading overlay.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

class LevelSelect : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> Load_Screen;
  bool Locked = true;
  std::vector<dt::Ref<dt::Button>> LevelButtons;
  std::shared_ptr<dt::AsyncOperation> async;
  dt::Ref<dt::Slider> FillBar;
  int CurrentLevel = 0;
  dt::Ref<dt::GameObject> playbtn;

  void Start() override;
  void Update() override;

  // Opens levels 1 to Preferences.LevelUnlock (all of them when Locked is off).
  void LevelStatus();
  // Level `NO` (1-based) picked: vehicle selection loads 1 s later.
  void PlayLevel(int NO);
  void BackBtn();
  void GameQuit();

  static void Describe(dt::Meta<LevelSelect>& m);

 private:
  dt::Sequence LoadingSequence();
};
