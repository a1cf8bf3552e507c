#include "app/pilot/PilotShopper.h"

#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "player/genericShooter.h"
#include "player/weaponselector.h"
#include "state/GameCurrency.h"

namespace dt {
namespace {

constexpr float kFar = 50;          // m: across a street
constexpr int kBrowseFrames = 120;  // two seconds over the store's pages

// How far weapon `i` of the player's inventory shoots; 0 when unknown.
float Reach(const LevelManager& lm, int i) {
  const weaponselector* ws = lm.wS.get();
  if (!ws || i < 0 || i >= static_cast<int>(ws->Weapons.size())) return 0;
  const GameObject* w = ws->Weapons[static_cast<std::size_t>(i)].get();
  if (!w) return 0;
  for (const genericShooter* g : w->GetComponentsInChildren<genericShooter>(true)) return g->range;
  return 0;
}

// The firearms the pilot fights with best, best first: the assault rifle, the pair of
// pistols, the pistol. The machine gun and the shotgun are bought but not drawn.
constexpr int kFavourites[] = {2, 1, 0};

bool Owned(const LevelManager& lm, int item) {
  const StoreManager* store = lm.sM.get();
  return store && item < static_cast<int>(store->inAppItems.size()) &&
         !store->inAppItems[static_cast<std::size_t>(item)].getitemstate();
}

}  // namespace

bool PilotShopper::Shop(PilotStick& stick) {
  LevelManager* lm = LevelManager::Instance.get();
  if (!lm) return false;
  if (!lm->isGoTOBuy) {
    if (!open_) return false;
    // Bought: the level is out. The weapon the pilot aims best with is drawn from the
    // store's weapon bar (a purchase draws the new one), and the store is closed.
    open_ = false;
    for (int weapon : kFavourites)
      if (Owned(*lm, weapon) && UI::Click(world_, "gun" + std::to_string(weapon))) break;
    UI::Click(world_, "storeClose");
    return true;
  }
  stick.Release();
  if (errand_ == Errand::WalkAway) {
    // Back across the street, away from the door: out of the shop's area the level starts.
    stick.Move(0, -1);
    return true;
  }
  GameObject* shop = world_.Find("btnShop");
  if (open_ && errand_ == Errand::CloseStore) {
    // Looks the guns over, then closes the store without a purchase: the level starts.
    if (++browsed_ >= kBrowseFrames) open_ = !UI::Click(world_, "storeClose");
  } else if (open_) {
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
  const int balance = GameCurrency::Of(world_).Currency();
  // The cheapest affordable weapon, one that reaches across a street before a short one
  // (the pilot fights from where it first sees a gunman).
  int pick = -1;
  bool pickFar = false;
  for (int i = 0; i < static_cast<int>(store->inAppItems.size()); ++i) {
    const StoreItemBO& item = store->inAppItems[static_cast<std::size_t>(i)];
    if (!item.getitemstate() || item.itemPrice > static_cast<float>(balance)) continue;
    const bool far = Reach(*lm, i) >= kFar;
    const float best = pick < 0 ? 0 : store->inAppItems[static_cast<std::size_t>(pick)].itemPrice;
    if (pick < 0 || (far && !pickFar) || (far == pickFar && item.itemPrice < best)) {
      pick = i;
      pickFar = far;
    }
  }
  if (pick < 0) return;
  const std::string& name = store->inAppItems[static_cast<std::size_t>(pick)].itemName;
  if (UI::Click(world_, "tab" + std::to_string(pick)) &&
      UI::Click(world_, "storeCanvas/StorePanel/" + name + "/Button"))
    bought_ = name;
}

}  // namespace dt
