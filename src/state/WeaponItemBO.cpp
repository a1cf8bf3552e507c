/*
 * Keeps a weapon's ammunition count in the settings store, held at zero or more on both write and
 * read; the accessors go to the store alone and leave the `bullets` field as it is.
 */
#include "state/WeaponItemBO.h"

#include <algorithm>

#include "platform/store/SettingsStore.h"

void WeaponItemBO::setBullets(int count) const {
  auto& store = dt::SettingsStore::Instance();
  // A count of -3 is stored as 0.
  store.SetInt(BulletsKey(), std::max(0, count));
  store.Save();
}

int WeaponItemBO::getBullets() const {
  // A count below zero (saved by an older build that let empty guns fire) means none left.
  return std::max(0, dt::SettingsStore::Instance().GetInt(BulletsKey(), 0));
}

void WeaponItemBO::Describe(dt::Meta<WeaponItemBO>& m) {
  // Takes over the store item's description, so only the weapon's own fields follow.
  m.inherit<StoreItemBO>();
  m.field("bullets", &WeaponItemBO::bullets);
  m.field("Weapon", &WeaponItemBO::Weapon);
  m.field("MaxLimit", &WeaponItemBO::MaxLimit);
  m.field("MaxPackLimit", &WeaponItemBO::MaxPackLimit);
  m.field("perUnitPrice", &WeaponItemBO::perUnitPrice);
  m.field("PriceText", &WeaponItemBO::PriceText);
  m.field("MaxLimitText", &WeaponItemBO::MaxLimitText);
  m.field("PurchaseLimitText", &WeaponItemBO::PurchaseLimitText);
}
