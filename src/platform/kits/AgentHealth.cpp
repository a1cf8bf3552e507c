/*
 * Listens to the Health component's damage and death events while enabled and turns them into
 * messages and component calls on the agent. OnEnable takes the two subscriptions and OnDisable
 * gives them back by token. Invulnerability is kept in two flags: the one here starts the timer,
 * the one in Health makes Damage ignore hits.
 */
#include "platform/kits/AgentHealth.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kits/AgentBody.h"
#include "platform/kits/Health.h"
#include "platform/kits/SquadAgent.h"
#include "platform/nav/NavMeshAgent.h"

namespace dt {

void AgentHealth::Describe(Meta<AgentHealth>& m) {
  m.field("health", &AgentHealth::health);
  m.field("invincible", &AgentHealth::invincible);
  m.field("invincibleTime", &AgentHealth::invincibleTime);
  m.field("bodyRemovalDelay", &AgentHealth::bodyRemovalDelay);
}

void AgentHealth::Awake() {
  if (!health) health = gameObject().GetComponentInChildren<Health>(true);
}

void AgentHealth::OnEnable() {
  if (Health* h = health.get()) {
    damageToken_ = h->onDamaged.Add(this, [this](const DamageInfo& hit) { OnDamaged(hit); });
    deathToken_ = h->onDeath.Add(this, [this] { OnDeath(); });
    if (invincible) h->invincible = true;
  }
  // The flag is cleared when the time is up, so enabling the agent again later starts no new
  // period.
  if (invincible) StartSequence("EndInvincibility", EndInvincibility());
}

void AgentHealth::OnDisable() {
  if (Health* h = health.get()) {
    h->onDamaged.Remove(damageToken_);
    h->onDeath.Remove(deathToken_);
  }
}

Sequence AgentHealth::EndInvincibility() {
  co_await WaitRealtime(invincibleTime);
  invincible = false;
  if (Health* h = health.get()) h->invincible = false;
  SendMessage("SetShader", true, SendMessageOptions::DontRequireReceiver);
}

void AgentHealth::OnDamaged(const DamageInfo& hit) {
  Health* h = health.get();
  // The amount is what passed the shield, so a fully absorbed hit sends nothing.
  if (h && h->maxShield > 0 && hit.amount > 0)
    BroadcastMessage("DamageHealthBar", {}, SendMessageOptions::DontRequireReceiver);
}

void AgentHealth::OnDeath() {
  // The flag is not cleared afterwards, so a second death event cannot ask for another pickup or
  // schedule the removal twice.
  if (dead_) return;
  dead_ = true;
  SendMessage("SetBlinkingDeath", {}, SendMessageOptions::DontRequireReceiver);
  SendMessage("SpawnPickup", {}, SendMessageOptions::DontRequireReceiver);
  GameObject& go = gameObject();
  if (SquadAgent* brain = go.GetComponent<SquadAgent>()) brain->Die();
  if (NavMeshAgent* agent = go.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
  if (AgentBody* body = go.GetComponent<AgentBody>()) body->SetPose(AgentPose::Dead);
  go.world().Destroy(&go, bodyRemovalDelay);
}

REGISTER_COMPONENT(AgentHealth);

}  // namespace dt
