#pragma once
// The squad agent's side of his hit points, which live in the health component on his hit
// box: invulnerability for a few seconds of real time after he is enabled (announced by
// "SetShader" true to his object when it ends), and his death: "SetBlinkingDeath" and
// "SpawnPickup" to his object, then the squad brain stops, the body drops and is removed
// `bodyRemovalDelay` seconds later. A hit that gets through a shield to the health sends
// "DamageHealthBar" down to his health bar.
#include "platform/core/Reflection.h"

namespace dt {

class Health;
struct DamageInfo;

class AgentHealth : public Behaviour {
 public:
  Ref<Health> health;  // on the agent or below him; found at creation when not set
  bool invincible = false;
  float invincibleTime = 5;  // seconds of real time
  float bodyRemovalDelay = 4;

  static void Describe(Meta<AgentHealth>& m);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool dead() const { return dead_; }

 private:
  Sequence EndInvincibility();
  void OnDamaged(const DamageInfo& hit);
  void OnDeath();

  int damageToken_ = 0, deathToken_ = 0;
  bool dead_ = false;
};

}  // namespace dt
