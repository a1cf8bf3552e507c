#pragma once
// A world-space health bar over a squad agent: the fill shrinks when a hit gets through the
// agent's shields, and the bar turns to face the main camera.
#include "platform/core/Reflection.h"

namespace dt {
class Health;
}

class EnemyHealthFiller : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> healthFillHUD;

  static void Describe(dt::Meta<EnemyHealthFiller>& m);

  void Start() override;
  void Update() override;
  // Called by the agent's health when a hit exceeds the remaining shields.
  void DamageHealthBar();

 private:
  dt::Health* Agent() const;

  float starting_HP = 0;
  float current_Hp = 0;
};
