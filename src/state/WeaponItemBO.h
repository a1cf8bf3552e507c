#pragma once
// A store item that is a weapon: adds its ammunition count, saved under its
// `preferenceKey` followed by "Bullets", and the weapon the player's inventory receives.
#include "platform/ui/Text.h"
#include "state/StoreItemBO.h"

struct WeaponItemBO : StoreItemBO {
  int bullets = 0;
  // The weapon's number in the player's weaponselector (its entry in `Weapons`).
  int Weapon = -1;
  int MaxLimit = 0;
  int MaxPackLimit = 0;
  int perUnitPrice = 0;
  dt::Ref<dt::Text> PriceText;
  dt::Ref<dt::Text> MaxLimitText;
  dt::Ref<dt::Text> PurchaseLimitText;

  // Writes the count and saves the store.
  void setBullets(int count) const;
  int getBullets() const;
  std::string BulletsKey() const { return preferenceKey + "Bullets"; }

  static void Describe(dt::Meta<WeaponItemBO>& m);
};
