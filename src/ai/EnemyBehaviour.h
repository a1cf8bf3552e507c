#pragma once
// Hurt and death reactions of an enemy gunman or a civilian (tag "Civilian"): a wounded
// civilian flees, and an enemy's death counts down the level's objectives.
#include "platform/core/Reflection.h"

namespace dt {
class Health;
class Slider;
}  // namespace dt

class EnemyBehaviour : public dt::Behaviour {
 public:
  float Distance = 0;
  dt::Ref<dt::GameObject> Bagpos;
  float shootRange = 40;
  bool isDead = false;
  bool isOnce = false;
  dt::Ref<dt::Health> health;
  bool Objective = false;
  dt::Ref<dt::Slider> healthBar;

  static void Describe(dt::Meta<EnemyBehaviour>& m);

  void Start() override;
  void Update() override;

  // The "Damage" message of explosions and melee strikes: the amount goes to the health
  // component below, as a bullet's does, which then calls the hurt reaction.
  void Damage(float Damage);
  // Called by the health component for each hit on the living character.
  void Damage();

 private:
  bool IsCivilian() const;
  void CivilianDeath();
  void EnemyDeath();
  void HideMarker();
  dt::Sequence Shoot();
  dt::Sequence RunTime();

  dt::Ref<dt::GameObject> target;
  bool isrun = false;
  bool reportedNoHealth_ = false;
};
