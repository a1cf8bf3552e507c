#pragma once
// Shows the player where squad agents' shots come from: each kit bullet that hits the
// player's body lights a "Classic" mark of the damage indicator pointing at where the shot
// started.
#include "platform/core/Reflection.h"

namespace dt {
class DamageIndicator;
}

class BulletHitIndicator : public dt::Behaviour {
 public:
  dt::Ref<dt::DamageIndicator> indicator;

  static void Describe(dt::Meta<BulletHitIndicator>& m);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int token_ = 0;
};
