/*
 * Adds the game's rules around dt::Health by overriding its steps and calling the base for the hit
 * point arithmetic. Awake sets the maxima, health bar and shield; Damage tells the owning
 * EnemyBehaviour before the base applies the hit; SetHealth keeps the bar in step. On death, Die
 * raises the event and message, and Deactivate marks the enemy dead and spends an auto-aim charge.
 */
#include "ai/CharacterHealth.h"

#include "ai/EnemyBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/kits/CollisionLayers.h"
#include "platform/kits/EventHub.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"
#include "state/LevelRules.h"
#include "state/Preferences.h"

void CharacterHealth::Describe(dt::Meta<CharacterHealth>& m) {
  m.inherit<dt::Health>();
  m.field("damageMessage", &CharacterHealth::damageMessage);
  m.field("deathMessage", &CharacterHealth::deathMessage);
}

EnemyBehaviour* CharacterHealth::Owner() const {
  return gameObject().GetComponentInParent<EnemyBehaviour>();
}

void CharacterHealth::Awake() {
  EnemyBehaviour* owner = Owner();
  dt::Slider* bar = owner ? owner->healthBar.get() : nullptr;
  // A gunman with a health bar takes the hit points his level gives its gunmen.
  if (const LevelRules* rules = LevelRules::Of(gameObject());
      bar && rules && rules->enemyHealth > 0)
    maxHealth = rules->enemyHealth;
  // Must follow the level's maxHealth, from which it fills the current health, and come before the
  // player's saved shield below, which it would otherwise overwrite.
  dt::Health::Awake();  // current health and shield from the maxima, spawn time
  if (bar) {
    bar->maxValue = maxHealth;
    bar->SetValue(maxHealth);
  }
  if (gameObject().CompareTag("Player"))
    currentShield = static_cast<float>(Preferences::Of(world()).ShieldValue());
  onDamaged.Add(this, [this](const dt::DamageInfo&) { OnHit(); });
}

void CharacterHealth::Damage(float amount, const dt::Vector3& point, const dt::Vector3& force,
                             float radius, dt::GameObject* attacker) {
  // Tested here as well as in the kit's path so that a hit that cannot count sets off no hurt
  // reaction either.
  if (invincible || isDead() || isSpawnProtected()) return;
  // The shield only ever lowers the shield, so health tells already whether the hurt
  // reaction is due.
  if (currentHealth > 0) {
    // Sent before the hit is applied, so the owner reacts to a killing hit too.
    if (EnemyBehaviour* owner = Owner())
      owner->Damage();
    else if (gameObject().GetComponent<dt::Animator>())
      dt::Log::Info("hitting player");
  }
  dt::Health::Damage(amount, point, force, radius, attacker);
}

void CharacterHealth::SetHealth(float value) {
  dt::Health::SetHealth(value);
  if (EnemyBehaviour* owner = Owner())
    if (dt::Slider* bar = owner->healthBar.get()) bar->SetValue(value);
}

void CharacterHealth::OnHit() {
  // The killing hit is left to deathMessage, which Die sends.
  if (!isDead() && !damageMessage.empty())
    gameObject().SendMessageUpwards(damageMessage, {}, dt::SendMessageOptions::DontRequireReceiver);
}

void CharacterHealth::Die() {
  dt::GameObject& go = gameObject();
  go.world().System<dt::EventHub>().Raise(go, "OnDeath");
  if (!deathMessage.empty())
    go.SendMessageUpwards(deathMessage, {}, dt::SendMessageOptions::DontRequireReceiver);
  dt::Health::Die();
}

void CharacterHealth::Deactivate() {
  dt::GameObject& go = gameObject();
  if (!go.CompareTag("Player") && !go.CompareTag("Civilian")) {
    // The head-aim and auto-aim scripts read isDead to drop this enemy, so it is set before the
    // object goes inactive.
    if (EnemyBehaviour* owner = Owner()) {
      owner->isDead = true;
      owner->isOnce = true;
    }
    if (dt::Collider* c = go.GetComponent<dt::Collider>()) dt::CollisionLayers::RestoreLayers(*c);
    // An active object stays for the short wait in DeactivateObject; one already inactive in the
    // hierarchy is switched off directly.
    if (go.activeInHierarchy())
      StartSequence("DeactivateObject", DeactivateObject());
    else
      go.SetActive(false);
  }
  Preferences& prefs = Preferences::Of(world());
  // Spends one charge per death flagged autoaimhit and stops at zero: 1 becomes 0, after which
  // AutoAimScript's next Update turns the assist off.
  if (autoaimhit && prefs.AutoAim() >= 1) prefs.SetAutoAim(prefs.AutoAim() - 1);
}

dt::Sequence CharacterHealth::DeactivateObject() {
  co_await Wait(0.2f);
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(CharacterHealth);
