/*
 * Steps a guard through a state machine once per fixed step. FixedUpdate measures the distance to
 * the player and changes AIState; FindState then acts on that state through the agent's
 * destination and the animator's flags. The usual path is Idle, Run, Chase, Attack, then back to
 * Chase and from there to Run as the player draws away. Damage passes through TakeDamage while a
 * trigger hit goes straight to OnHit, and both work on health and isDead.
 */
#include "ai/Patrol.h"

#include <cmath>

#include "ai/DeathSound.h"
#include "ai/GunScript.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "state/GameManager.h"
#include "state/LevelLink.h"

namespace {
// Speed of the round; the scene's WalkSpeed is not used for it.
constexpr float kPatrolSpeed = 2.5f;
// Closer than this to a waypoint, the guard heads for the next one.
constexpr float kPointReach = 0.5f;
// With the default health of 100 one direct hit kills; with 250 it takes three, leaving 150, 50,
// then -50.
constexpr int kDamagePerHit = 100;
constexpr float kBodyTime = 5;
}  // namespace

void Patrol::Describe(dt::Meta<Patrol>& m) {
  m.field("points", &Patrol::points);
  m.field("destPoint", &Patrol::destPoint);
  m.field("StartChaseDistance", &Patrol::StartChaseDistance);
  m.field("LoseDistance", &Patrol::LoseDistance);
  m.field("AttackRange", &Patrol::AttackRange);
  m.field("health", &Patrol::health);
  m.field("WalkSpeed", &Patrol::WalkSpeed);
  m.field("ChaseSpeed", &Patrol::ChaseSpeed);
  m.field("RayColor", &Patrol::RayColor);
  m.field("enemytype", &Patrol::enemytype);
  m.field("AIState", &Patrol::AIState);
  m.field("isDead", &Patrol::isDead);
  m.method("OnHit", &Patrol::OnHit);
  m.message("Damage", &Patrol::Damage);
  m.method("FindState", &Patrol::FindState);
  m.method("Chase", &Patrol::Chase);
  m.method("Retrieve", &Patrol::Retrieve);
  m.method("RangeAttacks", &Patrol::RangeAttacks);
  m.method("MeleeAttacks", &Patrol::MeleeAttacks);
}

void Patrol::Start() {
  agent = gameObject().GetComponent<dt::NavMeshAgent>();
  Anim = gameObject().GetComponent<dt::Animator>();
  if (dt::NavMeshAgent* a = agent.get()) {
    a->autoBraking = false;
    a->speed = kPatrolSpeed;
  }
}

void Patrol::FixedUpdate() {
  LevelLink* level = GameManager::Of(world()).Level();
  dt::GameObject* player = level ? level->Player() : nullptr;
  // Without a level or a player the state stays as it is, and the agent keeps the destination it
  // had.
  if (isDead || !player) return;
  const float d = dt::Vector3::Distance(transform().position(), player->transform().position());
  dt::NavMeshAgent* a = agent.get();
  dt::Animator* an = Anim.get();

  switch (AIState) {
    case State::Chase:
      if (d > LoseDistance) {
        // The chase left stoppingDistance at AttackRange, which would halt him short of a waypoint
        // and stall the round. The speed stays at ChaseSpeed until FindState sees him arrive at a
        // point.
        if (a) a->stoppingDistance = 0;
        GotoNextPoint();
        AIState = State::Run;
        FindState();
        return;
      }
      if (a && d < a->stoppingDistance) {
        AIState = State::Attack;
        if (an) {
          an->SetBool("Shoot", true);
          an->SetBool("Run", false);
        }
        dt::Log::Info("Heyyyyyaaaahhhhhhh");
        FindState();
        return;
      }
      break;
    case State::Run:
      if (d < StartChaseDistance) {
        AIState = State::Chase;
        if (a) {
          a->stoppingDistance = AttackRange;
          a->speed = ChaseSpeed;
        }
      }
      FindState();
      return;
    case State::Idle:
      AIState = State::Run;
      FindState();
      return;
    default:
      break;
  }

  // The band above AttackRange keeps him from flickering between the two states: with AttackRange
  // 10 he attacks below 10, holds his ground at 10.5 and chases again beyond 11.
  if (AIState == State::Attack) {
    if (d < AttackRange) {
      if (enemytype == EnemyType::Range) RangeAttacks();
    } else if (d > AttackRange + 1) {
      AIState = State::Chase;
      if (an) {
        an->SetBool("Shoot", false);
        an->SetBool("Run", true);
      }
      Chase();
    }
  }
  FindState();
}

void Patrol::FindState() {
  dt::NavMeshAgent* a = agent.get();
  switch (AIState) {
    case State::Retrieve:
      GotoNextPoint();
      break;
    case State::Chase: {
      LevelLink* level = GameManager::Of(world()).Level();
      dt::GameObject* player = level ? level->Player() : nullptr;
      if (a && player) a->SetDestination(player->transform().position());
      Chase();
      break;
    }
    case State::Run:
      // While a path is still being computed, remainingDistance says nothing about the new point,
      // and relying on it could skip waypoints.
      if (a && !a->pathPending() && a->remainingDistance() < kPointReach) {
        a->speed = kPatrolSpeed;
        if (dt::Animator* an = Anim.get()) {
          an->SetBool("Walk", true);
          an->SetBool("Run", false);
        }
        GotoNextPoint();
      }
      break;
    default:
      break;
  }
}

void Patrol::Chase() {
  if (dt::Animator* an = Anim.get()) {
    an->SetBool("Walk", false);
    an->SetBool("Run", true);
  }
}

void Patrol::Retrieve() {
  GotoNextPoint();
}

// destPoint is the point to head for next, not the one he is walking to: of three points, 2 sends
// him to points[2] and becomes 0. A missing point sets no destination but still moves the index
// on. The remainder of -1 by 3 is -1 in C++, so n is added before the second remainder, giving 2.
void Patrol::GotoNextPoint() {
  if (points.empty()) return;
  const int n = static_cast<int>(points.size());
  // A bad index from the scene wraps instead of reading past the loop.
  destPoint = ((destPoint % n) + n) % n;
  if (dt::GameObject* p = points[static_cast<std::size_t>(destPoint)].get())
    if (dt::NavMeshAgent* a = agent.get()) a->SetDestination(p->transform().position());
  destPoint = (destPoint + 1) % n;
}

void Patrol::RangeAttacks() {
  LevelLink* level = GameManager::Of(world()).Level();
  dt::GameObject* player = level ? level->Player() : nullptr;
  if (!player) return;
  transform().LookAt(player->transform().position());
  if (GunScript* gun = gameObject().GetComponentInChildren<GunScript>()) gun->Shoot(health > 5);
}

void Patrol::OnHit() {
  if (dt::Animator* an = Anim.get()) an->SetTrigger("OnHit");
  health -= kDamagePerHit;
  // isDead lets the death below run once; a later hit still lowers health but ends here.
  if (health >= 1 || isDead) return;
  dt::GameObject& go = gameObject();
  if (dt::MinimapMarker* marker = go.GetComponent<dt::MinimapMarker>()) marker->DestroyMarker();
  isDead = true;
  if (dt::BoxCollider* box = go.GetComponent<dt::BoxCollider>()) box->SetEnabled(false);
  if (dt::Animator* an = Anim.get()) an->Play("Death");
  if (const DeathSound* cry = go.world().FindObjectOfType<DeathSound>()) {
    if (dt::AudioSource* s = cry->gameObject().GetComponent<dt::AudioSource>()) s->Play();
  } else {
    dt::Log::Error("Patrol on '" + go.Path() + "': no DeathSound in the scene");
  }
  dt::Log::Error("hideeee");
  go.world().Destroy(&go, kBodyTime);
  go.world().Destroy(this);
}

// A hit that is not fatal plays no reaction. The fatal one loses kDamagePerHit more in OnHit: 30
// less 40 is -10, then -110, which is below 1 and so brings on the death.
void Patrol::TakeDamage(int amount) {
  if (isDead || health <= 0) return;
  health -= amount;
  if (health <= 0) OnHit();
}

void Patrol::Damage(float amount) {
  TakeDamage(static_cast<int>(std::lround(amount)));
}

void Patrol::OnTriggerEnter(dt::Collider& other) {
  if (!other.CompareTag("Hitbox") || health < 0) return;
  dt::Transform* parent = other.transform().parent();
  // Hitboxes of other enemies do him no harm; the tag is looked for on the direct parent alone.
  if (parent && parent->gameObject().CompareTag("Enemy")) return;
  OnHit();
}

REGISTER_COMPONENT(Patrol);
