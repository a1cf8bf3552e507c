#include "app/pilot/PilotShopper.h"

#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "state/GameCurrency.h"

namespace dt {

bool PilotShopper::Shop(PilotStick& stick) {
  LevelManager* lm = LevelManager::Instance.get();
  if (!lm) return false;
  if (!lm->isGoTOBuy) {
    if (!open_) return false;
    // Bought: the level is out; the store is closed before playing it.
    open_ = false;
    UI::Click(world_, "storeClose");
    return true;
  }
  stick.Release();
  GameObject* shop = world_.Find("btnShop");
  if (open_) {
    Buy();
  } else if (shop && shop->activeInHierarchy()) {
    // At the door: the player stands and taps the shop button.
    open_ = UI::Click(world_, "btnShop");
  } else {
    // The detour places the player on the sidewalk facing the shop door.
    stick.Move(0, 1);
  }
  return true;
}

void PilotShopper::Buy() {
  LevelManager* lm = LevelManager::Instance.get();
  StoreManager* store = lm ? lm->sM.get() : nullptr;
  if (!store) return;
  const int balance = GameCurrency::Instance().Currency();
  int pick = -1;
  for (int i = 0; i < static_cast<int>(store->inAppItems.size()); ++i) {
    const StoreItemBO& item = store->inAppItems[static_cast<std::size_t>(i)];
    if (item.getitemstate() && item.itemPrice <= static_cast<float>(balance) &&
        (pick < 0 || item.itemPrice < store->inAppItems[static_cast<std::size_t>(pick)].itemPrice))
      pick = i;
  }
  if (pick < 0) return;
  const std::string& name = store->inAppItems[static_cast<std::size_t>(pick)].itemName;
  if (UI::Click(world_, "tab" + std::to_string(pick)) &&
      UI::Click(world_, "storeCanvas/StorePanel/" + name + "/Button"))
    bought_ = name;
}

}  // namespace dt
