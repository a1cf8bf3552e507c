#pragma once
// A weapon button of the store panel: usable only once its weapon is owned, green while
// that weapon is in hand.
#include "platform/core/GameObject.h"

class StoreManager;
class weaponselector;

class SetItem : public dt::Behaviour {
 public:
  dt::Ref<StoreManager> sM;
  dt::Ref<weaponselector> wS;
  int gunID = 0;

  void SetGunImage();

  static void Describe(dt::Meta<SetItem>& m);
};
