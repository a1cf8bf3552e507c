#pragma once
// Vehicle selection: browse the vehicles, buy locked ones with coins, and start the level
// with an owned one. Ownership of vehicle n is saved under "Vehicle<n>" (1 owned).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class BusSelection : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::GameObject>> buses;
  std::vector<dt::Ref<dt::GameObject>> specs;
  std::vector<int> prices;
  dt::Ref<dt::GameObject> lockImage;
  dt::Ref<dt::GameObject> buyButton;
  dt::Ref<dt::Text> totalEarning;
  dt::Ref<dt::Text> price;
  static int vehcileNumber;
  int activeObjectIdx = 0;
  dt::Ref<dt::GameObject> PlayBtn;
  dt::Ref<dt::GameObject> loading;
  std::shared_ptr<dt::AsyncOperation> async;
  dt::Ref<dt::Image> FillBar;
  std::vector<dt::Ref<dt::GameObject>> locks;
  // One frame per vehicle round its thumb: only the shown vehicle's is up.
  std::vector<dt::Ref<dt::GameObject>> highlights;
  // The on-screen note for a buy refused for want of coins, and how long it stays (seconds).
  dt::Ref<dt::GameObject> notEnoughCash;
  float notEnoughCashTime = 2.0f;
  dt::Ref<dt::Transform> cameraOffset;
  dt::Ref<dt::GameObject> leftButton, RightButton, Bus;

  void Start() override;
  void Update() override;

  void LeftFun();
  void RightFun();
  void setVehiclenumber(int i);
  void BuyButton();
  void SelectVehicle();
  void BackButton();
  void Store();

  // Refreshes locks, price, buy and play controls and the balance for the shown vehicle.
  void SetLock();
  static std::string VehicleKey(int n) { return "Vehicle" + std::to_string(n); }
  static bool Owned(int n);

  static void Describe(dt::Meta<BusSelection>& m);

 private:
  void ShowSpecs();
  // Entry n - 1 of `prices`, or nullptr with one error line when the scene has none.
  const int* PriceOf(int n);
  dt::GameObject* LockOf(int n);
  dt::Sequence LoadingSequence();
  dt::Sequence ShowNotEnoughCash();
  bool reported_ = false;
};
