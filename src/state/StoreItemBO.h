#pragma once
// A coin-store item as the scene describes it, with its locked flag in the settings store
// under `preferenceKey` (true while for sale; a key never written reads as locked).
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "state/ItemType.h"

template <>
struct dt::EnumNames<ItemType> {
  static std::vector<std::string> Get() { return {"Gun", "Armour", "Bucks", "SpourtUpgrade"}; }
};

struct StoreItemBO {
  dt::Ref<dt::Image> itemImage;
  dt::Ref<dt::Image> icon;
  std::string itemName;
  float itemPrice = 0;
  ItemType itemType = ItemType::Gun;
  std::string preferenceKey;
  bool consumable = false;
  bool _isitemlocked = false;

  // Writes the flag (true: locked) and saves the store.
  void setitemstate(bool state) const;
  bool getitemstate() const;

  static void Describe(dt::Meta<StoreItemBO>& m);
};
