#pragma once
// Hurt and death reactions of an enemy gunman or a civilian (tag "Civilian"): a wounded
// civilian flees, and an enemy's death completes his objective, when the level counts him.
#include "platform/core/Reflection.h"

namespace dt {
class Health;
class Slider;
}  // namespace dt

class EnemyBehaviour : public dt::Behaviour {
 public:
  float Distance = 0;
  float shootRange = 40;
  bool isDead = false;
  bool isOnce = false;
  dt::Ref<dt::Health> health;
  dt::Ref<dt::Slider> healthBar;

  static void Describe(dt::Meta<EnemyBehaviour>& m);

  void Start() override;
  void Update() override;

  // The "Damage" message of explosions and melee strikes: the amount goes to the health
  // component below, as a bullet's does, which then calls the hurt reaction.
  void Damage(float Damage);
  // Called by the health component for each hit on the living character. A hit gunman
  // starts the level's fight, as the firing zone does, and answers from where he stands.
  void Damage();
  // A vehicle struck `hit`: the civilian it belongs to (tag "Civilian", on it or an
  // ancestor) dies on his next step, and is returned. Anything else is left alone (null).
  static EnemyBehaviour* RunOver(const dt::GameObject& hit);

 private:
  bool IsCivilian() const;
  void CivilianDeath();
  void EnemyDeath();
  void HideMarker();
  void StartFight();
  dt::Sequence Shoot();
  dt::Sequence RunTime();

  dt::Ref<dt::GameObject> target;
  bool isrun = false;
  bool reportedNoHealth_ = false;
};
