#pragma once
// A guard who walks a loop of waypoints, chases the player who comes near, stops at attack
// range and shoots (a melee guard just stands there), and goes back to his round when the
// player gets away. Hits come from "Hitbox" colliders entering his trigger, from particle
// bullets, and from the "Damage" message of explosions and melee strikes.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {
class Animator;
class NavMeshAgent;
}  // namespace dt

class Patrol : public dt::Behaviour {
 public:
  enum class EnemyType { Melee = 0, Range = 1 };
  enum class State { Idle = 0, walk = 1, Run = 2, Attack = 3, Die = 4, Chase = 5, Retrieve = 6 };

  std::vector<dt::Ref<dt::GameObject>> points;
  int destPoint = 0;
  float StartChaseDistance = 0;
  float LoseDistance = 0;
  float AttackRange = 0;
  int health = 100;
  float WalkSpeed = 2.5f;  // declared; rounds are walked at the fixed patrol speed
  float ChaseSpeed = 5;
  dt::Color RayColor{1, 1, 1, 1};
  EnemyType enemytype = EnemyType::Melee;
  State AIState = State::Idle;
  bool isDead = false;

  static void Describe(dt::Meta<Patrol>& m);

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(dt::Collider& other) override;

  void OnHit();
  // Takes `amount` from his hit points while he has any; the hit that empties them is the
  // fatal OnHit. Particle bullets and the "Damage" message both come here.
  void TakeDamage(int amount);
  // "Damage" (explosions, melee strikes).
  void Damage(float amount);
  void FindState();
  void Chase();
  void Retrieve();
  void RangeAttacks();
  void MeleeAttacks() {}

 private:
  void GotoNextPoint();

  dt::Ref<dt::NavMeshAgent> agent;
  dt::Ref<dt::Animator> Anim;
};

template <>
struct dt::EnumNames<Patrol::EnemyType> {
  static std::vector<std::string> Get() { return {"Melee", "Range"}; }
};
template <>
struct dt::EnumNames<Patrol::State> {
  static std::vector<std::string> Get() {
    return {"Idle", "walk", "Run", "Attack", "Die", "Chase", "Retrieve"};
  }
};
