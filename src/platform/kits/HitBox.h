#pragma once
// A collider of a squad agent that bullets can hit (his body or head), tying it to the
// agent it belongs to: his side and his hit points. Hit-scans read it to leave friends and
// shielded agents unmarked.
#include "platform/core/Reflection.h"

namespace dt {

class AgentHealth;
class SquadAgent;

class HitBox : public Behaviour {
 public:
  Ref<SquadAgent> owner;    // found in the parents at creation when not set
  Ref<AgentHealth> health;  // likewise

  static void Describe(Meta<HitBox>& m);

  void Awake() override;

  // The agent fights on the player's side (team 0).
  bool Friendly() const;
  // The agent's invulnerability still runs.
  bool Invincible() const;
  // The hit points left behind this box (0 without a health).
  float HealthLeft() const;
};

}  // namespace dt
