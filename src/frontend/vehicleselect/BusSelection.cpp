/*
 * Lets the player browse vehicles, buy them with coins and start the level with an owned one.
 * vehcileNumber, counted from 1, is the selection that the other methods work from; after changing
 * it, call SetLock and ShowSpecs, as the arrows and setVehiclenumber do. Ownership is read from
 * the settings store each time and not cached, so SetLock reflects a purchase as soon as it is
 * written. SelectVehicle hands the choice to the game state and starts an asynchronous load, whose
 * progress Update draws on FillBar.
 */
#include "frontend/vehicleselect/BusSelection.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "services/Advertising.h"
#include "services/Analytics.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Preferences.h"
#include "state/SceneId.h"

// Static, so the selection is shared by all instances and outlives the scene; Start sets it back
// to 1.
int BusSelection::vehcileNumber = 1;

namespace {
constexpr int kVehicles = 3;
void SetActive(const dt::Ref<dt::GameObject>& go, bool active) {
  if (dt::GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

// A vehicle with no stored value reads as 0 and so counts as not owned.
bool BusSelection::Owned(int n) {
  return dt::SettingsStore::Instance().GetInt(VehicleKey(n), 0) == 1;
}

// Vehicle n uses entry n - 1, so vehicle 1 reads prices[0]. Callers must handle nullptr, and only
// the first missing entry is logged.
const int* BusSelection::PriceOf(int n) {
  if (n >= 1 && n <= static_cast<int>(prices.size()))
    return &prices[static_cast<std::size_t>(n - 1)];
  if (!reported_) {
    reported_ = true;
    dt::Log::Error("BusSelection on '" + gameObject().Path() + "': vehicle " + std::to_string(n) +
                   " has no entry in prices (" + std::to_string(prices.size()) + " entries)");
  }
  return nullptr;
}

dt::GameObject* BusSelection::LockOf(int n) {
  if (n < 1 || n > static_cast<int>(locks.size())) return nullptr;
  return locks[static_cast<std::size_t>(n - 1)].get();
}

void BusSelection::Start() {
  Analytics::LogEvent("Vehicle_Selection");
  vehcileNumber = 1;
  // Written before SetLock, which reads ownership back from the store.
  dt::SettingsStore::Instance().SetInt(VehicleKey(1), 1);  // the first vehicle is always owned
  SetLock();
  ShowSpecs();
  if (dt::Image* bar = FillBar.get()) bar->SetFillAmount(0);
}

// First clears the locks of all owned vehicles, then sets the buttons, price and lock for the
// selected one. Locks of unowned vehicles that are not selected keep the state they had.
void BusSelection::SetLock() {
  for (int n = 1; n <= kVehicles; ++n)
    if (Owned(n))
      if (dt::GameObject* l = LockOf(n)) l->SetActive(false);
  const int v = vehcileNumber;
  dt::Text* priceText = price.get();
  // The frame is the price text's parent object, hidden together with the text once the vehicle is
  // owned. It is null when the text has no parent, hence the checks below.
  dt::GameObject* priceFrame = priceText && priceText->transform().parent()
                                   ? &priceText->transform().parent()->gameObject()
                                   : nullptr;
  if (Owned(v)) {
    SetActive(lockImage, false);
    SetActive(buyButton, false);
    if (dt::GameObject* l = LockOf(v)) l->SetActive(false);
    SetActive(PlayBtn, true);
    if (priceText) priceText->text = "Purchased";
    if (priceFrame) priceFrame->SetActive(false);
  } else {
    if (priceFrame) priceFrame->SetActive(true);
    const int* p = PriceOf(v);
    // Without a price entry the text is blank, and BuyButton refuses the vehicle for the same
    // reason.
    if (priceText) priceText->text = p ? std::to_string(*p) : "";
    SetActive(lockImage, true);
    SetActive(buyButton, true);
    if (dt::GameObject* l = LockOf(v)) l->SetActive(true);
    SetActive(PlayBtn, false);
  }
  if (dt::Text* t = totalEarning.get())
    t->text = std::to_string(GameCurrency::Of(world()).Currency());
}

void BusSelection::ShowSpecs() {
  for (std::size_t i = 0; i < buses.size() && i < specs.size(); ++i) SetActive(specs[i], false);
  const int idx = vehcileNumber - 1;
  // A selection without a specs entry shows none, and the loop below then lights a highlight only
  // if one exists at that index.
  if (idx >= 0 && idx < static_cast<int>(specs.size()))
    SetActive(specs[static_cast<std::size_t>(idx)], true);
  for (std::size_t i = 0; i < highlights.size(); ++i)
    SetActive(highlights[i], static_cast<int>(i) == idx);
}

void BusSelection::LeftFun() {
  const int n = static_cast<int>(buses.size());
  if (n == 0) return;
  // Wraps at the start: with 3 buses, index 0 goes to 2, which is vehicle 3. An index below 0 is
  // treated like 0.
  activeObjectIdx = activeObjectIdx <= 0 ? n - 1 : activeObjectIdx - 1;
  vehcileNumber = activeObjectIdx + 1;
  SetLock();
  ShowSpecs();
}

void BusSelection::RightFun() {
  const int n = static_cast<int>(buses.size());
  if (n == 0) return;
  // Wraps at the end: with 3 buses, index 2 goes to 0, which is vehicle 1.
  activeObjectIdx = activeObjectIdx >= n - 1 ? 0 : activeObjectIdx + 1;
  vehcileNumber = activeObjectIdx + 1;
  SetLock();
  ShowSpecs();
}

void BusSelection::setVehiclenumber(int i) {
  vehcileNumber = i;
  activeObjectIdx = i - 1;  // the arrows browse on from the vehicle shown
  SetLock();
  ShowSpecs();
}

void BusSelection::BuyButton() {
  const int v = vehcileNumber;
  const int* p = PriceOf(v);
  GameCurrency& coins = GameCurrency::Of(world());
  // The null test must come first, as the next one reads the price. Coins equal to the price are
  // enough.
  if (!p || coins.Currency() < *p || Owned(v)) {
    dt::Log::Info("yOU DON HAVE ENOUGH  CASH");
    // The dialog is for a real shortage of coins; a vehicle already owned or without a price gets
    // just the log line.
    if (p && !Owned(v)) {
      // A repeated press restarts the dialog's time. Left running, the earlier sequence would hide
      // the dialog before the new wait is over.
      StopSequence("ShowNotEnoughCash");
      StartSequence("ShowNotEnoughCash", ShowNotEnoughCash());
    }
    return;
  }
  SetActive(buyButton, false);
  if (dt::GameObject* l = LockOf(v)) l->SetActive(false);
  // Ownership first: the coin write saves both in one commit, so a crash cannot take the
  // coins without the vehicle.
  dt::SettingsStore::Instance().SetInt(VehicleKey(v), 1);
  coins.SetCurrency(-*p);
  // Repaints from the new state: the play button appears, the price reads "Purchased" and the
  // balance drops.
  SetLock();
}

void BusSelection::SelectVehicle() {
  const int v = vehcileNumber;
  if (!Owned(v)) {
    dt::Log::Info("Please puy the Bus first");
    return;
  }
  SetActive(loading, true);
  Advertising::Service().ShowBigBannerRight();
  // The two stores count differently: for vehicle 2, vehicleSelected becomes 1 while
  // SetCurrentPlayer gets 2.
  GameManager::Of(world()).vehicleSelected = v - 1;
  Preferences::Of(world()).SetCurrentPlayer(v);
  // A set async means a load is under way, so pressing again does not start another.
  if (!async) StartSequence("LoadingSequence", LoadingSequence());
}

dt::Sequence BusSelection::LoadingSequence() {
  SetActive(loading, true);
  async = dt::SceneManager::LoadSceneAsync(BuildIndex(SceneId::Gameplay));
  // The loop waits through a raw pointer, so async must not be reset or replaced while this
  // sequence runs.
  auto* op = async.get();
  while (!op->isDone()) co_await dt::NextFrame();
}

dt::Sequence BusSelection::ShowNotEnoughCash() {
  SetActive(notEnoughCash, true);
  co_await Wait(notEnoughCashTime);
  SetActive(notEnoughCash, false);
}

void BusSelection::Update() {
  // Back steps back to level selection, unless the level is already loading.
  if (!async && dt::Input::GetKeyDown(dt::KeyCode::Escape)) {
    BackButton();
    return;
  }
  // The bar moves only during a load; before one starts async is null and there is no progress to
  // read.
  if (!async || async->isDone()) return;
  if (dt::Image* bar = FillBar.get()) {
    const float p = async->progress();
    // Progress of 0.45 fills 45 % of the bar; from 0.9 on it is drawn full, although the load may
    // not be done.
    bar->SetFillAmount(p >= 0.9f ? 1.0f : p);
  }
}

void BusSelection::BackButton() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::LevelSelect));
}
void BusSelection::Store() {
  dt::SceneManager::LoadScene(BuildIndex(SceneId::MainMenu));
}

void BusSelection::Describe(dt::Meta<BusSelection>& m) {
  m.field("buses", &BusSelection::buses);
  m.field("specs", &BusSelection::specs);
  m.field("prices", &BusSelection::prices);
  m.field("lockImage", &BusSelection::lockImage);
  m.field("buyButton", &BusSelection::buyButton);
  m.field("totalEarning", &BusSelection::totalEarning);
  m.field("price", &BusSelection::price);
  m.field("activeObjectIdx", &BusSelection::activeObjectIdx);
  m.field("PlayBtn", &BusSelection::PlayBtn);
  m.field("loading", &BusSelection::loading);
  m.field("FillBar", &BusSelection::FillBar);
  m.field("locks", &BusSelection::locks);
  m.field("highlights", &BusSelection::highlights);
  m.field("notEnoughCash", &BusSelection::notEnoughCash);
  m.field("notEnoughCashTime", &BusSelection::notEnoughCashTime);
  m.field("cameraOffset", &BusSelection::cameraOffset);
  m.field("leftButton", &BusSelection::leftButton);
  m.field("RightButton", &BusSelection::RightButton);
  m.field("Bus", &BusSelection::Bus);
  m.method("LeftFun", &BusSelection::LeftFun);
  m.method("RightFun", &BusSelection::RightFun);
  m.method("setVehiclenumber", &BusSelection::setVehiclenumber);
  m.method("BuyButton", &BusSelection::BuyButton);
  m.method("SelectVehicle", &BusSelection::SelectVehicle);
  m.method("BackButton", &BusSelection::BackButton);
  m.method("Store", &BusSelection::Store);
}

REGISTER_COMPONENT(BusSelection);
