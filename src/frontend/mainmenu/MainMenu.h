#pragma once
// The main menu: play, quit, free coins for a rewarded video, outside links, and the quit
// confirmation on the phone's back key.
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

class MainMenu : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> RateUs;
  dt::Ref<dt::GameObject> ExitDialog;
  dt::Ref<dt::Text> Life;
  dt::Ref<dt::GameObject> StoryBoard;
  // While it shows, the back key is the settings panel's (it closes itself).
  dt::Ref<dt::GameObject> SettingsPanel;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void PlayBtn();
  void Exit();
  void FreeCoins();
  // The reward for a rewarded video watched to the end: 100 coins.
  void GiveFreeCoins();
  void RateUsBtn();
  void MoreFunBtn();
  void PrivacyPolicy();

  static void Describe(dt::Meta<MainMenu>& m);

 private:
  int rewardToken_ = 0;
};
