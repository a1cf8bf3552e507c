#pragma once
// The game's rules on the kit's hit points: level-based maximum for enemies with a health
// bar, the player's shield from the saved preferences, hurt notifications to
// EnemyBehaviour, the bar kept in step, and the enemy death bookkeeping at deactivation.
#include <string>

#include "platform/kits/Health.h"

class EnemyBehaviour;

class CharacterHealth : public dt::Health {
 public:
  // Named messages sent upwards from this object after a hit the character survives and at
  // its death ("HittedAction", "DeadAction" for a scripted gunman); empty sends nothing.
  std::string damageMessage;
  std::string deathMessage;

  static void Describe(dt::Meta<CharacterHealth>& m);

  void Awake() override;
  void Damage(float amount, const dt::Vector3& point, const dt::Vector3& force, float radius,
              dt::GameObject* attacker) override;
  void SetHealth(float value) override;

 protected:
  void Die() override;
  void Deactivate() override;

 private:
  EnemyBehaviour* Owner() const;
  void OnHit();
  dt::Sequence DeactivateObject();
};
