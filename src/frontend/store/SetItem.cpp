/*
 * Sets a weapon button from two sources: the store record decides whether it can be pressed, the
 * weapon in hand decides its tint.
 */
#include "frontend/store/SetItem.h"

#include "frontend/store/StoreManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/weaponselector.h"

void SetItem::SetGunImage() {
  StoreManager* store = sM.get();
  StoreItemBO* record = store ? store->Record(gunID) : nullptr;
  // A true item state means still locked, so ownership is its negation; without a store or a
  // record the button is disabled.
  const bool owned = record && !record->getitemstate();
  if (auto* b = gameObject().GetComponent<dt::Button>()) b->interactable = owned;
  if (auto* img = gameObject().GetComponent<dt::Image>()) {
    const weaponselector* inv = wS.get();
    img->color = inv && inv->currentweapon == gunID ? dt::Color{0, 1, 0, 1} : dt::Color{1, 1, 1, 1};
  }
}

void SetItem::Describe(dt::Meta<SetItem>& m) {
  m.field("sM", &SetItem::sM);
  m.field("wS", &SetItem::wS);
  m.field("gunID", &SetItem::gunID);
  m.method("SetGunImage", &SetItem::SetGunImage);
}

REGISTER_COMPONENT(SetItem);
