/*
 * Links its object to the agent and agent health at or above it, and answers questions about them
 * with false or 0 when a link is missing.
 */
#include "platform/kits/HitBox.h"

#include "platform/core/GameObject.h"
#include "platform/kits/AgentHealth.h"
#include "platform/kits/Health.h"
#include "platform/kits/SquadAgent.h"

namespace dt {

void HitBox::Describe(Meta<HitBox>& m) {
  m.field("owner", &HitBox::owner);
  m.field("health", &HitBox::health);
}

void HitBox::Awake() {
  // A reference set in the scene data wins; the search just fills an empty one.
  if (!owner) owner = gameObject().GetComponentInParent<SquadAgent>();
  if (!health) health = gameObject().GetComponentInParent<AgentHealth>();
}

bool HitBox::Friendly() const {
  const SquadAgent* agent = owner.get();
  return agent && agent->team == 0;
}

bool HitBox::Invincible() const {
  const AgentHealth* h = health.get();
  return h && h->invincible;
}

float HitBox::HealthLeft() const {
  const AgentHealth* agent = health.get();
  // Goes through AgentHealth, whose Health holds the points; the shield is not counted.
  const Health* h = agent ? agent->health.get() : nullptr;
  return h ? h->currentHealth : 0;
}

REGISTER_COMPONENT(HitBox);

}  // namespace dt
