/*
 * Reads and writes an item's lock flag directly in the settings store, with no copy kept here, so
 * two items with the same key share one flag. The `_isitemlocked` field is not touched by either
 * call.
 */
#include "state/StoreItemBO.h"

#include "platform/store/SettingsStore.h"

void StoreItemBO::setitemstate(bool state) const {
  auto& store = dt::SettingsStore::Instance();
  store.SetBool(preferenceKey, state);
  store.Save();
}

bool StoreItemBO::getitemstate() const {
  return dt::SettingsStore::Instance().GetBool(preferenceKey, true);
}

void StoreItemBO::Describe(dt::Meta<StoreItemBO>& m) {
  m.field("itemImage", &StoreItemBO::itemImage);
  m.field("icon", &StoreItemBO::icon);
  m.field("itemName", &StoreItemBO::itemName);
  m.field("itemPrice", &StoreItemBO::itemPrice);
  m.field("itemType", &StoreItemBO::itemType);
  m.field("preferenceKey", &StoreItemBO::preferenceKey);
  m.field("consumable", &StoreItemBO::consumable);
  m.field("_isitemlocked", &StoreItemBO::_isitemlocked);
}
