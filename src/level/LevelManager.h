#pragma once
// The level controller of the gameplay scene: starts the chosen level (spawn, objects,
// objective, clock), pauses and resumes, loads other scenes with a progress bar, and
// decides the outcome with rewards, revive, retry and the next level.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/LevelLink.h"
#include "state/Level_Data.h"
#include "state/SceneId.h"

namespace dt {
class MinimapMarker;
}
class StoreManager;
class weaponselector;

class LevelManager : public dt::Behaviour, public LevelLink {
 public:
  static dt::Ref<LevelManager> Instance;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- level start, clock, pause ---
  void ShowInstruction();
  void ShowWholeInstruction();
  void HideInstruction();
  void SpawnPlayer(dt::Transform* point);
  void PauseGame();
  void ResumeGame();
  void MainMenu();
  void Store();
  void ExitGame();
  void ShowAd();
  void ActivateLevel();
  dt::Sequence PlayerSponing(dt::Ref<dt::Transform> point);
  dt::Sequence LevelStart(SceneId scene);

  // --- outcome ---
  void LevelCheck();
  void LevelFailedMethod();
  void retriveup();
  void RetryLevel();
  void NextLevel();
  void FailedInformation();
  void BucksCheck();
  void Rewardedvideo() {}
  void UpdateLevel();
  dt::Sequence LevelCompleted();
  dt::Sequence LevelFailedSequence();
  dt::Sequence CoinsAdjustwait(dt::Ref<dt::Text> text, float amount, int count);

  // --- shop detour (hand-over from the coin store) ---
  // After every weapon bought: the player draws it, and a pending shop detour ends with
  // the level's activation.
  void BuyWeaponSuccessfully(int weaponNo);
  // The detour is an offer: the store closed without a purchase ends it as a purchase does.
  // Walking out of the shop's area ends it too. Nothing once the level is out.
  void LeaveShop();

  // The briefing panel is up: the game is held (time scale 0) until its Go.
  bool BriefingShown() override;
  dt::GameObject* Player() override { return Player_Main.get(); }
  void CutsceneDone() override;

  // The record of the level being played, or nullptr (reported once) when `Current` is
  // outside the records.
  Level_Data* CurrentRecord();

  // Scene references and tuning.
  dt::Ref<dt::GameObject> Player_Main;
  std::vector<dt::Ref<dt::GameObject>> Players;
  dt::Ref<dt::GameObject> LevelComplete, FinalComplete, LevelFailed;
  dt::Ref<dt::GameObject> Instruction_Panel, LoadingScreen, GameExit, CoundDownSFX;
  dt::Ref<dt::GameObject> VladCar, VladCar_L2, storyDialog, fistDialog, NotEnoughDilog;
  dt::Ref<dt::Text> Instruction_txt, Timer, HealthBonus, TimeBonus, HeadShootBonus, TotalBucks;
  dt::Ref<dt::Text> Headshhot, AutoAim, Reload;
  dt::Ref<dt::GameObject> HelpingIns;
  float TimeBucks = 0, HealthBucks = 0, Total_Time = 0;
  dt::Ref<dt::Slider> helth;
  dt::Ref<dt::GameObject> LevelCompleteSFX, LevelFailedSFX;
  std::vector<Level_Data> Levels;
  dt::Ref<dt::Transform> level7Car, playerCamera;
  int Current = 1;
  int levelNum = 0;
  bool FromLevelSelection = false;
  float LevelTime = 0;
  std::shared_ptr<dt::AsyncOperation> async;
  dt::Ref<dt::Image> FillBar, joystickbg, joystick;
  dt::Ref<weaponselector> wS;
  dt::Ref<dt::MinimapMarker> shopPoint;  // the shop on the minimap, enabled for the detour
  dt::Ref<StoreManager> sM;
  dt::Ref<dt::Transform> shopSpawnPoint;
  bool isGoTOBuy = false;
  // The detour's offer: the objective line reads it while the detour is pending, and the
  // store's own line (shopOffer) shows only then.
  std::string shopOfferText;
  dt::Ref<dt::GameObject> shopOffer;
  // Farther than this from shopSpawnPoint (m, on the ground) the player has left the shop.
  float shopAreaRadius = 12;
  dt::Ref<dt::GameObject> retrive;
  dt::Ref<dt::Text> totalrevive;
  dt::Ref<dt::AudioSource> coinsaudio;
  dt::Ref<dt::GameObject> retrivebtn, retrivedilog, retrivecircle;
  // The last level's completion panel counts its own reward lines.
  dt::Ref<dt::Text> FinalHealthBonus, FinalTimeBonus, FinalHeadShootBonus;
  // The back key presses these: resume while the pause panel shows, pause while playing.
  dt::Ref<dt::Button> pauseButton, resumeButton;

  static void Describe(dt::Meta<LevelManager>& m);

 private:
  // The shop detour: the first store item is always owned; a level whose player can
  // afford a locked item starts at the shop (true), offering it until a purchase, the store
  // closed or the shop left.
  void ShopDetourFirstItemOwned();
  bool ShopDetourPlacement();
  void EndShopDetour();
  bool LeftShopArea() const;
  // The player has control (level out, briefing closed): the play clock starts here.
  void StartPlayClock();
  void SetActive(const dt::Ref<dt::GameObject>& go, bool active);
  bool IsFinalLevel();
  void ShowTime();
  void ShowBalance(int balance);
  void OnBackKey();
  // Presses the pause button while the level runs (the back key, the window's focus lost).
  void PauseIfRunning();
  void PauseForFocus();

  int shownSeconds_ = -1;
  bool placedAtShop_ = false;
  bool recordErrorReported_ = false;
  bool hadFocus_ = true;
};
