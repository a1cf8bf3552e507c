#include "level/LevelManager.h"

#include <cstdio>

#include "frontend/store/StoreManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/Respawner.h"
#include "platform/store/SettingsStore.h"
#include "player/weaponselector.h"
#include "services/Advertising.h"
#include "services/Analytics.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/Preferences.h"

using dt::Ref;

Ref<LevelManager> LevelManager::Instance;

namespace {
std::string LevelName(const dt::World& world, const char* prefix) {
  return prefix + std::to_string(GameManager::Of(world).CurrentLevel);
}
void SetText(const Ref<dt::Text>& t, const std::string& s) {
  if (dt::Text* text = t.get()) text->text = s;
}
}  // namespace

// Like SetText, does nothing for an unset reference, which lets a scene leave panels and sounds
// unassigned.
void LevelManager::SetActive(const Ref<dt::GameObject>& go, bool active) {
  if (dt::GameObject* g = go.get()) g->SetActive(active);
}

bool LevelManager::IsFinalLevel() {
  const Level_Data* r = CurrentRecord();
  return r && r->FinalLevel;
}

// Levels count from 1 and the vector from 0, so level 3 reads Levels[2], while 0 or size + 1 gives
// nullptr. The pointer goes into the vector's own storage and must not be kept across a change to
// Levels.
Level_Data* LevelManager::CurrentRecord() {
  if (Current >= 1 && Current <= static_cast<int>(Levels.size()))
    return &Levels[static_cast<size_t>(Current - 1)];
  if (!recordErrorReported_) {
    recordErrorReported_ = true;
    dt::Log::Error("LevelManager on '" + gameObject().Path() + "': level " +
                   std::to_string(Current) + " has no record in Levels (" +
                   std::to_string(Levels.size()) + " records)");
  }
  return nullptr;
}

void LevelManager::Awake() {
  if (!Instance) Instance = this;
  GameManager::Of(world()).Link(this, this);
  if (StoreManager* store = sM.get()) {
    store->WeaponBought.Add(this, [this](int weapon) { BuyWeaponSuccessfully(weapon); });
    store->Closed.Add(this, [this] { LeaveShop(); });
  }
  Current = GameManager::Of(world()).CurrentLevel;
  Analytics::LogEvent(LevelName(world(), "Game_Started_"));
}

void LevelManager::Start() {
  GameManager& gm = GameManager::Of(world());
  gm.playAgain = true;
  // The inventory lives on the player rig; a scene that does not name it still has one.
  if (!wS) wS = gameObject().world().FindObjectOfType<weaponselector>(true);
  ShopDetourFirstItemOwned();
  worldTime().timeScale = 1;
  gm.gameGrades = 0;
  SetActive(LoadingScreen, true);
  gm.GameStatus.reset();
  gm.isAutoAim = false;
  gm.isAutoHeadShoot = false;
  gm.storyNo = -1;
  // The firing zone of this run starts the gunmen, not that of a run before a retry.
  gm.isGameStart = false;
  Advertising::Service().HideBanner();
  Advertising::Service().HideBigBanner();
  gm.headShootBonus = 0;
  ShowBalance(GameCurrency::Of(world()).Currency());
  GameState::Of(world()).currencyChanged.Add(this, [this](int balance) { ShowBalance(balance); });
  Total_Time = LevelTime;
  if (!ShopDetourPlacement()) {
    if (Level_Data* r = CurrentRecord()) {
      SpawnPlayer(r->Spawn_Point.get());
      ActivateLevel();
    }
  }
  ShowInstruction();
  // A level that opens with a cutscene shows its briefing when the cutscene ends.
  const Level_Data* r = CurrentRecord();
  if (!r || !r->OpeningCutscene) ShowWholeInstruction();
}

void LevelManager::ShopDetourFirstItemOwned() {
  StoreManager* store = sM.get();
  if (!store || store->inAppItems.empty()) return;
  const StoreItemBO& first = store->inAppItems.front();
  if (first.getitemstate()) first.setitemstate(false);
}

bool LevelManager::ShopDetourPlacement() {
  StoreManager* store = sM.get();
  if (!store) return false;
  const float balance = static_cast<float>(GameCurrency::Of(world()).Currency());
  for (const StoreItemBO& item : store->inAppItems) {
    if (!item.getitemstate() || !(item.itemPrice <= balance)) continue;
    if (!shopSpawnPoint)
      dt::Log::Error("LevelManager on '" + gameObject().Path() + "': shopSpawnPoint is not set");
    SpawnPlayer(shopSpawnPoint.get());
    if (dt::MinimapMarker* marker = shopPoint.get()) {
      marker->SetEnabled(true);
      marker->Show();
    }
    isGoTOBuy = true;
    SetActive(shopOffer, true);
    return true;
  }
  return false;
}

void LevelManager::EndShopDetour() {
  if (!isGoTOBuy) return;
  isGoTOBuy = false;
  if (dt::MinimapMarker* marker = shopPoint.get()) marker->Hide();
  SetActive(shopOffer, false);
  ActivateLevel();
  ShowInstruction();  // the level's own objective replaces the offer
}

void LevelManager::BuyWeaponSuccessfully(int weaponNo) {
  if (weaponselector* inv = wS.get()) inv->NextWeapons(weaponNo);
  EndShopDetour();
}

void LevelManager::LeaveShop() {
  EndShopDetour();
}

bool LevelManager::LeftShopArea() const {
  const dt::GameObject* player = Player_Main.get();
  const dt::Transform* shop = shopSpawnPoint.get();
  if (!placedAtShop_ || !player || !shop) return false;
  dt::Vector3 d = player->transform().position() - shop->position();
  d.y = 0;
  return d.sqrMagnitude() > shopAreaRadius * shopAreaRadius;
}

void LevelManager::ActivateLevel() {
  Level_Data* r = CurrentRecord();
  if (!r) return;
  // The record's count first; the level's own rules recount it from its objectives as the
  // level comes alive, and say so when the two disagree.
  GameManager::Of(world()).Objectives = r->Objective;
  SetActive(r->Level_Object, true);
  if (GameManager::Of(world()).Objectives != r->Objective)
    dt::Log::Error("LevelManager on '" + gameObject().Path() + "': level " +
                   std::to_string(Current) + "'s record counts " + std::to_string(r->Objective) +
                   " objectives, its level file " +
                   std::to_string(GameManager::Of(world()).Objectives));
  StartPlayClock();
  dt::Log::Say("Level " + std::to_string(Current) + ": " + r->Instruction + " (objectives " +
               std::to_string(r->Objective) + ")");
}

void LevelManager::SpawnPlayer(dt::Transform* point) {
  StartSequence("PlayerSponing", PlayerSponing(point));
}

void LevelManager::StartPlayClock() {
  if (const Level_Data* r = CurrentRecord()) LevelTime = r->Level_Time;
}

// Real-time waits: the briefing holds the game from the first frame, and the player is
// still placed and the loading screen lifted behind it.
dt::Sequence LevelManager::PlayerSponing(Ref<dt::Transform> point) {
  co_await WaitRealtime(0.3f);
  dt::GameObject* player = Player_Main.get();
  dt::Transform* p = point.get();
  if (player && p) {
    player->transform().SetPositionAndRotation(p->position(), p->rotation());
    // The shop's area is measured from where the detour put him, once he stands there.
    placedAtShop_ = p == shopSpawnPoint.get();
  } else if (!player) {
    dt::Log::Error("LevelManager on '" + gameObject().Path() + "': Player_Main is not set");
  }
  co_await WaitRealtime(0.3f);
  SetActive(LoadingScreen, false);
}

void LevelManager::ShowInstruction() {
  // At the shop the line says what the detour asks of the player.
  if (isGoTOBuy && !shopOfferText.empty())
    SetText(Instruction_txt, shopOfferText);
  else if (Level_Data* r = CurrentRecord())
    SetText(Instruction_txt, r->Instruction);
  SetActive(Instruction_Panel, true);
}

void LevelManager::ShowWholeInstruction() {
  world().System<dt::AudioSystem>().pause = true;
  Level_Data* r = CurrentRecord();
  dt::GameObject* brief = r ? r->WholeInstruction.get() : nullptr;
  if (!brief) return;
  // The briefing holds the game as the end panels do: nothing moves or shoots before its Go
  // (a level without a briefing panel has no Go to let go, and is not held).
  worldTime().timeScale = 0;
  brief->SetActive(true);
}

void LevelManager::HideInstruction() {
  world().System<dt::AudioSystem>().pause = false;
  worldTime().timeScale = 1;
  if (Level_Data* r = CurrentRecord()) SetActive(r->WholeInstruction, false);
  // Cutscene, dialog and briefing are behind the player: his play is timed from here (a
  // pending detour starts the clock at its end instead).
  if (!isGoTOBuy) StartPlayClock();
}

void LevelManager::CutsceneDone() {
  ShowWholeInstruction();  // held behind it as every level's briefing is
  if (dt::GameObject* hints = HelpingIns.get()) hints->SetActive(true);
}

bool LevelManager::BriefingShown() {
  const Level_Data* r = CurrentRecord();
  const dt::GameObject* brief = r ? r->WholeInstruction.get() : nullptr;
  return brief && brief->activeSelf();
}

// Runs every frame but rewrites the text only when the whole second changes: 75.9 is cut to 75 and
// shown as 01:15. Minutes do not roll over into hours, so 3700 seconds read 61:40. shownSeconds_
// starts at -1 so that second 0 is drawn too, and it is left alone while Timer is unset.
void LevelManager::ShowTime() {
  int t = static_cast<int>(LevelTime);
  if (t == shownSeconds_ || !Timer) return;
  shownSeconds_ = t;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
  Timer->text = buf;
}

void LevelManager::ShowBalance(int balance) {
  SetText(TotalBucks, "$ " + std::to_string(balance));
}

void LevelManager::OnBackKey() {
  // An open store takes the key for itself: the level behind it is not paused unseen.
  if (StoreManager* store = sM.get(); store && store->gameObject().activeInHierarchy()) {
    store->OnBackKey();
    return;
  }
  if (dt::Button* resume = resumeButton.get(); resume && resume->gameObject().activeInHierarchy()) {
    resume->Click();
    return;
  }
  PauseIfRunning();
}

void LevelManager::PauseIfRunning() {
  // Only a running level pauses: end panels and the revive offer have frozen it already.
  const std::optional<std::string>& status = GameManager::Of(world()).GameStatus;
  if (worldTime().timeScale <= 0 || (status && *status != "asc")) return;
  if (dt::Button* pause = pauseButton.get(); pause && pause->gameObject().activeInHierarchy())
    pause->Click();
}

void LevelManager::PauseForFocus() {
  // Away from the window, a running level waits behind its pause panel; the player resumes
  // it on coming back. An open store holds the level already.
  if (StoreManager* store = sM.get(); store && store->gameObject().activeInHierarchy()) return;
  PauseIfRunning();
}

void LevelManager::Update() {
  if (dt::Input::GetKeyDown(dt::KeyCode::Escape)) OnBackKey();
  const bool focused = dt::Application::focused();
  if (!focused && hadFocus_) PauseForFocus();
  hadFocus_ = focused;
  if (async && FillBar) {
    float p = async->progress();
    FillBar->SetFillAmount(p >= 0.9f ? 1.0f : p);
  }
  GameManager& gm = GameManager::Of(world());
  // The clock stops at the win: the time reward is for the time of the win.
  if (gm.GameStatus != "Win") LevelTime += worldTime().deltaTime;
  gm.CurrentTime = LevelTime;
  if (isGoTOBuy && LeftShopArea()) LeaveShop();
  ShowTime();
}

void LevelManager::PauseGame() {
  Analytics::LogEvent(LevelName(world(), "Game_Paused_"));
  worldTime().timeScale = 0;
  world().System<dt::AudioSystem>().pause = true;
}

void LevelManager::ResumeGame() {
  Analytics::LogEvent(LevelName(world(), "Game_Resume_"));
  Advertising::Service().HideBigBanner();
  worldTime().timeScale = 1;
  world().System<dt::AudioSystem>().pause = false;
}

dt::Sequence LevelManager::LevelStart(SceneId scene) {
  async = dt::SceneManager::LoadSceneAsync(BuildIndex(scene));
  if (FillBar) FillBar->SetFillAmount(0);
  SetActive(LoadingScreen, true);
  // Polled rather than awaited through a capturing predicate: g++ 12 destroys captures
  // of a temporary awaited in a coroutine twice.
  auto op = async;
  while (!op->isDone()) co_await dt::NextFrame();
}

void LevelManager::MainMenu() {
  SetActive(LoadingScreen, true);
  worldTime().timeScale = 1;
  StartSequence("LevelStart", LevelStart(SceneId::MainMenu));
}

void LevelManager::Store() {
  SetActive(LoadingScreen, true);
  worldTime().timeScale = 1;
  StartSequence("LevelStart", LevelStart(SceneId::Gameplay));
}

void LevelManager::ExitGame() {
  StartSequence("LevelStart", LevelStart(SceneId::MainMenu));
}

void LevelManager::ShowAd() {
  Advertising::Service().ShowInterstitial(1);
}

// --- outcome -------------------------------------------------------------------------------

void LevelManager::LevelCheck() {
  GameManager& gm = GameManager::Of(world());
  if (gm.GameStatus == "Loose") {
    SetActive(LevelFailedSFX, true);
    StartSequence("LevelFailedSequence", LevelFailedSequence());
    return;
  }
  // A won level stays won: a second check (a car's two colliders in one zone) pays nothing.
  if (gm.Objectives != 0 || gm.GameStatus == "Win") return;
  gm.GameStatus = "Win";
  SetActive(LevelCompleteSFX, true);
  StartSequence("LevelCompleted", LevelCompleted());
}

dt::Sequence LevelManager::LevelCompleted() {
  Analytics::LogEvent(LevelName(world(), "Game_Completed_"));
  dt::Log::Say(LevelName(world(), "Level ") + " won after " +
               std::to_string(static_cast<int>(LevelTime)) + " s");
  co_await Wait(2.0f);
  {
    // The unlock and the reward are saved together: a crash between two saves would keep
    // the next level open and lose the coins.
    dt::SettingsStore::Batch batch;
    UpdateLevel();
    BucksCheck();
  }
  SetActive(IsFinalLevel() ? FinalComplete : LevelComplete, true);
}

dt::Sequence LevelManager::LevelFailedSequence() {
  Analytics::LogEvent(LevelName(world(), "Game_Failed_"));
  dt::Log::Say(LevelName(world(), "Level ") + " lost after " +
               std::to_string(static_cast<int>(LevelTime)) + " s");
  co_await Wait(5.0f);
  worldTime().timeScale = 0;
  // A player who holds a revive potion is offered it first; declining shows the failure
  // panel (LevelFailedMethod).
  const int potions = Preferences::Of(world()).RevivePotion();
  if (potions > 0 && retrive) {
    SetText(totalrevive, std::to_string(potions));
    SetActive(retrive, true);
  } else {
    SetActive(LevelFailed, true);
  }
}

void LevelManager::LevelFailedMethod() {
  worldTime().timeScale = 0;
  SetActive(retrive, false);
  SetActive(LevelFailed, true);
}

void LevelManager::UpdateLevel() {
  Preferences& p = Preferences::Of(world());
  if (GameManager::Of(world()).CurrentLevel == p.LevelUnlock() &&
      p.LevelUnlock() < static_cast<int>(Levels.size()))
    p.SetLevelUnlock(p.LevelUnlock() + 1);
}

void LevelManager::BucksCheck() {
  const float t = LevelTime;
  // The thresholds read the bar as a share of its range, in percent: the player's bar runs
  // up to his hit points at the start (1000), and its raw value would pay the full bonus at
  // a tenth of his health.
  const dt::Slider* bar = helth.get();
  const float span = bar ? bar->maxValue - bar->minValue : 0.0f;
  const float h = !bar       ? 0.0f
                  : span > 0 ? 100.0f * (bar->value() - bar->minValue) / span
                             : bar->value();
  TimeBucks = t <= 60 ? 3000.0f : t <= 180 ? 1500.0f : t <= 300 ? 1000.0f : 500.0f;
  HealthBucks = h <= 25 ? 500.0f : h <= 50 ? 1000.0f : h <= 75 ? 1500.0f : 3000.0f;
  const int heads = GameManager::Of(world()).headShootBonus;
  Preferences::Of(world()).SetTotalBucks(TimeBucks + HealthBucks +
                                         500.0f * static_cast<float>(heads));
  // The lines count up on the panel that will show: the last level's has its own.
  const bool last = IsFinalLevel();
  StartSequence("CoinsAdjustwait",
                CoinsAdjustwait(last ? FinalHealthBonus : HealthBonus, HealthBucks, 0));
  StartSequence("CoinsAdjustwait",
                CoinsAdjustwait(last ? FinalTimeBonus : TimeBonus, TimeBucks, 1));
  StartSequence("CoinsAdjustwait", CoinsAdjustwait(last ? FinalHeadShootBonus : HeadShootBonus,
                                                   500.0f * static_cast<float>(heads), 2));
  GameCurrency::Of(world()).SetCurrency(static_cast<int>(Preferences::Of(world()).TotalBucks()));
  ShowBalance(GameCurrency::Of(world()).Currency());
  dt::Log::Say(LevelName(world(), "Level ") + " rewards: time " +
               std::to_string(static_cast<int>(TimeBucks)) + ", health " +
               std::to_string(static_cast<int>(HealthBucks)) + ", head shots " +
               std::to_string(500 * heads) + "; coins " +
               std::to_string(GameCurrency::Of(world()).Currency()));
}

dt::Sequence LevelManager::CoinsAdjustwait(Ref<dt::Text> text, float amount, int count) {
  const int a = static_cast<int>(amount);
  switch (count) {
    case 0:
    case 1:
      if (!(amount > 0)) {
        SetText(text, " 0 ");
        co_return;
      }
      co_await Wait(count == 0 ? 0.2f : 0.9f);
      break;
    case 2:
      co_await Wait(1.4f);
      if (!(amount > 0)) {
        SetText(text, " 0 ");
        worldTime().timeScale = 0;
        co_return;
      }
      break;
    default:
      co_return;
  }
  if (dt::AudioSource* s = coinsaudio.get()) s->Play();
  co_await Wait(0.02f);
  const int divisors[] = {100, 75, 50, 25, 10, 5, 3, 2};
  for (int d : divisors) {
    SetText(text, std::to_string(a / d));
    co_await Wait(0.02f);
  }
  SetText(text, std::to_string(a));
  if (dt::AudioSource* s = coinsaudio.get()) s->Stop();
  if (count == 2) worldTime().timeScale = 0;
}

void LevelManager::NextLevel() {
  GameManager& gm = GameManager::Of(world());
  const Level_Data* r = CurrentRecord();
  if (r && !r->BackToSelection && !r->FinalLevel) {
    Preferences::Of(world()).SetLevel(Preferences::Of(world()).Level() + 1);
    gm.CurrentLevel += 1;
    SetActive(LoadingScreen, true);
    StartSequence("LevelStart", LevelStart(SceneId::Gameplay));
  } else {
    StartSequence("LevelStart", LevelStart(SceneId::LevelSelect));
  }
}

void LevelManager::RetryLevel() {
  Analytics::LogEvent(LevelName(world(), "Game_Restarted_"));
  SetActive(LoadingScreen, true);
  StartSequence("LevelStart", LevelStart(SceneId::Gameplay));
}

void LevelManager::retriveup() {
  Preferences& p = Preferences::Of(world());
  if (p.RevivePotion() <= 0) return;
  p.SetRevivePotion(p.RevivePotion() - 1);
  SetText(totalrevive, std::to_string(p.RevivePotion()));
  SetActive(retrive, false);
  if (dt::GameObject* player = Player_Main.get()) {
    if (auto* r = player->GetComponent<dt::Respawner>())
      r->Respawn();
    else
      dt::Log::Error("retriveup: '" + player->Path() + "' has no Respawner");
  }
  GameManager::Of(world()).GameStatus = "asc";
  // The offer froze the level; the revived player plays on.
  worldTime().timeScale = 1;
}

void LevelManager::FailedInformation() {
  if (const Level_Data* r = CurrentRecord()) SetActive(r->FailedInfo, true);
}

void LevelManager::Describe(dt::Meta<LevelManager>& m) {
  m.field("Player_Main", &LevelManager::Player_Main);
  m.field("Players", &LevelManager::Players);
  m.field("LevelComplete", &LevelManager::LevelComplete);
  m.field("FinalComplete", &LevelManager::FinalComplete);
  m.field("LevelFailed", &LevelManager::LevelFailed);
  m.field("Instruction_Panel", &LevelManager::Instruction_Panel);
  m.field("LoadingScreen", &LevelManager::LoadingScreen);
  m.field("GameExit", &LevelManager::GameExit);
  m.field("CoundDownSFX", &LevelManager::CoundDownSFX);
  m.field("VladCar", &LevelManager::VladCar);
  m.field("VladCar_L2", &LevelManager::VladCar_L2);
  m.field("storyDialog", &LevelManager::storyDialog);
  m.field("fistDialog", &LevelManager::fistDialog);
  m.field("NotEnoughDilog", &LevelManager::NotEnoughDilog);
  m.field("Instruction_txt", &LevelManager::Instruction_txt);
  m.field("Timer", &LevelManager::Timer);
  m.field("HealthBonus", &LevelManager::HealthBonus);
  m.field("TimeBonus", &LevelManager::TimeBonus);
  m.field("HeadShootBonus", &LevelManager::HeadShootBonus);
  m.field("TotalBucks", &LevelManager::TotalBucks);
  m.field("Headshhot", &LevelManager::Headshhot);
  m.field("AutoAim", &LevelManager::AutoAim);
  m.field("Reload", &LevelManager::Reload);
  m.field("HelpingIns", &LevelManager::HelpingIns);
  m.field("TimeBucks", &LevelManager::TimeBucks);
  m.field("HealthBucks", &LevelManager::HealthBucks);
  m.field("helth", &LevelManager::helth);
  m.field("LevelCompleteSFX", &LevelManager::LevelCompleteSFX);
  m.field("LevelFailedSFX", &LevelManager::LevelFailedSFX);
  m.field("Levels", &LevelManager::Levels);
  m.field("level7Car", &LevelManager::level7Car);
  m.field("playerCamera", &LevelManager::playerCamera);
  m.field("levelNum", &LevelManager::levelNum);
  m.field("FromLevelSelection", &LevelManager::FromLevelSelection);
  m.field("FillBar", &LevelManager::FillBar);
  m.field("joystickbg", &LevelManager::joystickbg);
  m.field("joystick", &LevelManager::joystick);
  m.field("wS", &LevelManager::wS);
  m.field("shopPoint", &LevelManager::shopPoint);
  m.field("sM", &LevelManager::sM);
  m.field("shopSpawnPoint", &LevelManager::shopSpawnPoint);
  m.field("shopOfferText", &LevelManager::shopOfferText);
  m.field("shopOffer", &LevelManager::shopOffer);
  m.field("shopAreaRadius", &LevelManager::shopAreaRadius);
  m.field("retrive", &LevelManager::retrive);
  m.field("totalrevive", &LevelManager::totalrevive);
  m.field("coinsaudio", &LevelManager::coinsaudio);
  m.field("FinalHealthBonus", &LevelManager::FinalHealthBonus);
  m.field("FinalTimeBonus", &LevelManager::FinalTimeBonus);
  m.field("FinalHeadShootBonus", &LevelManager::FinalHeadShootBonus);
  m.field("pauseButton", &LevelManager::pauseButton);
  m.field("resumeButton", &LevelManager::resumeButton);
  m.field("retrivebtn", &LevelManager::retrivebtn);
  m.field("retrivedilog", &LevelManager::retrivedilog);
  m.field("retrivecircle", &LevelManager::retrivecircle);
  m.method("ShowInstruction", &LevelManager::ShowInstruction);
  m.method("ShowWholeInstruction", &LevelManager::ShowWholeInstruction);
  m.method("HideInstruction", &LevelManager::HideInstruction);
  m.method("PauseGame", &LevelManager::PauseGame);
  m.method("ResumeGame", &LevelManager::ResumeGame);
  m.method("MainMenu", &LevelManager::MainMenu);
  m.method("Store", &LevelManager::Store);
  m.method("ExitGame", &LevelManager::ExitGame);
  m.method("ShowAd", &LevelManager::ShowAd);
  m.method("LevelCheck", &LevelManager::LevelCheck);
  m.method("LevelFailedMethod", &LevelManager::LevelFailedMethod);
  m.method("retriveup", &LevelManager::retriveup);
  m.method("RetryLevel", &LevelManager::RetryLevel);
  m.method("NextLevel", &LevelManager::NextLevel);
  m.method("FailedInformation", &LevelManager::FailedInformation);
  m.method("BucksCheck", &LevelManager::BucksCheck);
  m.method("Rewardedvideo", &LevelManager::Rewardedvideo);
  m.method("BuyWeaponSuccessfully", &LevelManager::BuyWeaponSuccessfully);
  m.method("LeaveShop", &LevelManager::LeaveShop);
}

REGISTER_COMPONENT(LevelManager);
