/*
 * Runs a character's hit points from spawn to death. Damage takes a hit from the shield, then from
 * the health, pushes the body and raises onDamaged; after that it either calls Die or restarts the
 * shield's regrowth. Death needs both health and shield at 0. After Awake, health changes here go
 * through SetHealth, so an override sees them. Respawned undoes a death by cancelling the pending
 * sequences and refilling both values.
 */
#include "platform/kits/Health.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

void Health::Describe(Meta<Health>& m) {
  m.field("invincible", &Health::invincible);
  m.field("maxHealth", &Health::maxHealth);
  m.field("maxShield", &Health::maxShield);
  m.field("currentHealth", &Health::currentHealth);
  m.field("currentShield", &Health::currentShield);
  m.field("spawnInvincibility", &Health::spawnInvincibility);
  m.field("shieldRegenDelay", &Health::shieldRegenDelay);
  m.field("shieldRegenRate", &Health::shieldRegenRate);
  m.field("spawnOnDeath", &Health::spawnOnDeath);
  m.field("destroyOnDeath", &Health::destroyOnDeath);
  m.field("deactivateOnDeath", &Health::deactivateOnDeath);
  m.field("deactivateDelay", &Health::deactivateDelay);
  m.field("headhitt", &Health::headhitt);
  m.field("autoaimhit", &Health::autoaimhit);
  m.method("Heal", &Health::Heal);
  m.message("Respawned", &Health::Respawned);
}

void Health::Awake() {
  // Replaces the current values loaded from scene data.
  currentHealth = maxHealth;
  currentShield = maxShield;
  spawnTime = worldTime().time;
}

bool Health::isSpawnProtected() const {
  return spawnInvincibility > 0 && worldTime().time < spawnTime + spawnInvincibility;
}

void Health::Damage(float amount, const Vector3& point, const Vector3& force, float radius,
                    GameObject* attacker) {
  if (invincible || isDead() || isSpawnProtected()) return;
  // A hit of 30 on a shield of 20 leaves the shield at 0 and passes 10 on to the health.
  float absorbed = std::min(amount, currentShield);
  if (absorbed > 0) {
    currentShield -= absorbed;
    amount -= absorbed;
  }
  if (currentHealth > 0) SetHealth(currentHealth - std::min(amount, currentHealth));
  // The amount is what the shield let through, not cut to the health that was left: 10 against 4
  // health still reports 10.
  DamageInfo hit{amount, point, force, radius, attacker};
  ApplyForce(hit);
  onDamaged.Raise(hit);
  // Tested after the listeners have run, so health restored by one of them can prevent the death.
  if (isDead()) {
    Die();
  } else if (maxShield > 0 && isActiveAndEnabled()) {
    // Each hit starts the delay over, so the shield regrows only after a pause in the hits.
    StopSequence("RegenerateShield");
    StartSequence("RegenerateShield", RegenerateShield());
  }
}

void Health::Heal(float amount) {
  if (isDead() || amount <= 0) return;
  SetHealth(std::min(maxHealth, currentHealth + amount));
}

void Health::SetHealth(float value) {
  currentHealth = value;
}

void Health::Respawned() {
  // A deactivation still waiting from the death would otherwise switch off the respawned object.
  StopSequence("Deactivate");
  StopSequence("RegenerateShield");
  SetHealth(maxHealth);
  currentShield = maxShield;
  spawnTime = worldTime().time;
}

void Health::Die() {
  // Listeners and the object's own message come before the spawn and destroy lists, so they act
  // while the victims are still there.
  onDeath.Raise();
  GameObject& go = gameObject();
  go.SendMessage("OnDeath", {}, SendMessageOptions::DontRequireReceiver);
  const Vector3 position = transform().position();
  const Quaternion rotation = transform().rotation();
  for (const Template* t : spawnOnDeath)
    if (t) go.world().Instantiate(*t, position, rotation);
  for (auto& r : destroyOnDeath)
    if (GameObject* victim = r.get()) go.world().Destroy(victim);
  if (!deactivateOnDeath) return;
  // An object that is already inactive does not wait for the delay.
  if (deactivateDelay <= 0 || !go.activeInHierarchy())
    Deactivate();
  else
    StartSequence("Deactivate", DeactivateLater(deactivateDelay));
}

void Health::Deactivate() {
  gameObject().SetActive(false);
}

Sequence Health::DeactivateLater(float delay) {
  co_await Wait(delay);
  Deactivate();
}

Sequence Health::RegenerateShield() {
  co_await Wait(shieldRegenDelay);
  while (currentShield < maxShield && !isDead()) {
    // At rate 10 a 0.1 s frame adds 1 point, capped at the maximum.
    currentShield = std::min(maxShield, currentShield + shieldRegenRate * worldTime().deltaTime);
    co_await NextFrame();
  }
}

void Health::ApplyForce(const DamageInfo& hit) {
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  if (!body || body->isKinematic) return;
  // With a radius only the force's strength counts, pushing away from the hit point; without one
  // its direction is used too.
  if (hit.radius > 0)
    body->AddExplosionForce(hit.force.magnitude(), hit.point, hit.radius);
  else if (hit.force.sqrMagnitude() > 0)
    body->AddForceAtPosition(hit.force, hit.point);
}

}  // namespace dt

using dt::Health;
REGISTER_COMPONENT(Health);
