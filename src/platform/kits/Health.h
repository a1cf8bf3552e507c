#pragma once
// Hit points of a character (the third-person controller kit's health component): damage
// with hit point, force, radius and attacker, healing, an optional shield that absorbs
// first and regenerates, death with spawn and destroy lists, and deactivation after death.
// Games add their own rules by overriding Damage, SetHealth and Deactivate.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace dt {

struct DamageInfo {
  float amount = 0;  // what reached the health after the shield
  Vector3 point;
  Vector3 force;
  float radius = 0;
  GameObject* attacker = nullptr;
};

class Health : public Behaviour {
 public:
  // --- scene data ---
  bool invincible = false;
  float maxHealth = 100;
  float maxShield = 0;
  float currentHealth = 100;     // set to maxHealth at creation
  float currentShield = 0;       // set to maxShield at creation
  float spawnInvincibility = 0;  // seconds after spawning during which damage is ignored
  float shieldRegenDelay = 3;    // seconds after the last hit before the shield regrows
  float shieldRegenRate = 10;    // shield points per second while regrowing
  std::vector<const Template*> spawnOnDeath;
  std::vector<Ref<GameObject>> destroyOnDeath;
  bool deactivateOnDeath = false;
  float deactivateDelay = 0;
  bool headhitt = false;    // already head-shot once
  bool autoaimhit = false;  // hit while auto-aim was on

  // Game time of the last (re)spawn.
  float spawnTime = 0;

  // Raised after a hit that was not ignored, and once at death.
  Event<const DamageInfo&> onDamaged;
  Event<> onDeath;

  static void Describe(Meta<Health>& m);

  void Awake() override;

  // Takes a hit. Ignored while invincible, dead or within the spawn invincibility.
  virtual void Damage(float amount, const Vector3& point, const Vector3& force, float radius,
                      GameObject* attacker);
  // Adds health up to the maximum; the dead stay dead.
  void Heal(float amount);
  // Stores a new health value (games hook their health bars in here).
  virtual void SetHealth(float value);
  // Answers "Respawned": full health and shield, spawn invincibility starts again.
  void Respawned();

  bool isDead() const { return currentHealth <= 0 && currentShield <= 0; }
  bool isSpawnProtected() const;

 protected:
  // Death: "OnDeath" to the object, the spawn and destroy lists, then the deactivation.
  virtual void Die();
  // What the deactivate-on-death flag does once the delay has passed.
  virtual void Deactivate();
  // Pushes a non-kinematic rigid body on the object by a hit.
  void ApplyForce(const DamageInfo& hit);

 private:
  Sequence DeactivateLater(float delay);
  Sequence RegenerateShield();
};

}  // namespace dt
