#pragma once
// The in-level coin store: one item page at a time, weapons and the character bought with
// coins, the balance on screen, success and not-enough-coins dialogs, and every bought
// weapon announced to whoever plays the level (the level controller listens).
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "state/StoreItemBO.h"

class StoreManager : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> gunsIconBar;
  std::vector<dt::Ref<dt::GameObject>> guns;
  std::vector<StoreItemBO> inAppItems;
  dt::Ref<dt::Text> TotalCurrency;
  dt::Ref<dt::GameObject> purchaseSucessDilog;
  dt::Ref<dt::GameObject> NotEnoughDilog;

  // A weapon was bought (its number); the item and its price are saved by then.
  dt::Event<int> WeaponBought;
  // The store was closed, with or without a purchase.
  dt::Event<> Closed;

  void Start() override;
  void Update() override;

  // Buys the item `item` stands for (by its object name); bound to each buy button.
  void onItemClick(dt::GameObject* item);
  // Shows record `i`'s page alone.
  void DisplayItem(int i);
  void hideBuyButton(dt::GameObject* gObject);
  void showNotEnoughCoinsDialog();
  void HideNotEnoughCoinsDialog();
  void Back();
  // Closes the store; a shop detour still pending ends with it (the level starts).
  void Close();
  // The back key while the store is open: closes the not-enough-coins dialog, else the store.
  void OnBackKey();

  // The record of index `i`, or nullptr with one error line when the list has none.
  StoreItemBO* Record(int i);

  static void Describe(dt::Meta<StoreManager>& m);

 private:
  void ShowBalance();
  dt::Sequence PurchaseSuccess();

  int shownBalance_ = 0;
  bool balanceShown_ = false;
  bool reported_ = false;
};
