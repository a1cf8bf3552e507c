/*
 * Passes damage on to the health component, makes a hit on a gunman start the level's fight, and
 * plays each death once. A hit arrives as Damage(float), and the health component answers with
 * Damage(), the hurt reaction. Death runs on two flags: isDead and isOnce raised together make the
 * next Update hide the map marker and run the civilian's or the gunman's death, and isOnce is
 * lowered so that it does not repeat. The delayed sequences look at isDead again after their wait,
 * because death may come in between.
 */
#include "ai/EnemyBehaviour.h"

#include <algorithm>

#include "ai/CorpseFall.h"
#include "ai/GunTurret.h"
#include "ai/TerrorBehaviour1.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kits/Health.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Slider.h"
#include "state/GameManager.h"
#include "state/Objective.h"

namespace {
// Inclusive: a civilian at exactly 10 flees, one at 10.5 does not yet.
constexpr float kPanicHealth = 10;
constexpr float kFleeSpeed = 3;
// The flight ends at this speed, whatever speed the agent had before it.
constexpr float kWalkSpeed = 1;
constexpr float kCivilianBodyTime = 2;
}  // namespace

void EnemyBehaviour::Describe(dt::Meta<EnemyBehaviour>& m) {
  m.field("Distance", &EnemyBehaviour::Distance);
  m.field("shootRange", &EnemyBehaviour::shootRange);
  m.field("isDead", &EnemyBehaviour::isDead);
  m.field("isOnce", &EnemyBehaviour::isOnce);
  m.field("health", &EnemyBehaviour::health);
  m.field("healthBar", &EnemyBehaviour::healthBar);
  // Damage is overloaded, so the cast is needed to pick the version that takes an amount.
  m.message("Damage", static_cast<void (EnemyBehaviour::*)(float)>(&EnemyBehaviour::Damage));
}

bool EnemyBehaviour::IsCivilian() const {
  return gameObject().CompareTag("Civilian");
}

// Only a civilian's health is looked up here, replacing an assigned one, because Update polls it.
// A gunman keeps his assigned reference, and Damage(float) searches when that is empty.
void EnemyBehaviour::Start() {
  if (IsCivilian()) health = gameObject().GetComponentInChildren<dt::Health>();
  if (dt::Animation* a = gameObject().GetComponentInChildren<dt::Animation>()) a->Play("idle");
}

void EnemyBehaviour::Damage(float Damage) {
  dt::Health* h = health.get();
  if (!h) h = gameObject().GetComponentInChildren<dt::Health>();
  if (!h) {
    // Without a health component the amount is dropped and only the reaction runs. The parameter
    // hides the method's name, hence this->.
    this->Damage();
    return;
  }
  h->Damage(Damage, transform().position(), dt::Vector3::zero(), 0, nullptr);
}

// Civilians leave at once: their reaction is the flight, which Update starts from their remaining
// health.
void EnemyBehaviour::Damage() {
  if (IsCivilian()) return;
  StartFight();
  dt::Log::Info("hurting");
  if (dt::Animation* a = gameObject().GetComponentInChildren<dt::Animation>()) a->CrossFade("hit");
  StartSequence(Shoot());
}

void EnemyBehaviour::StartFight() {
  // Set before the checks below, so the fight starts even if this gunman has no gun or no target.
  GameManager::Of(world()).isGameStart = true;
  TerrorBehaviour1* brain = gameObject().GetComponent<TerrorBehaviour1>();
  GunTurret* gun = gameObject().GetComponentInChildren<GunTurret>();
  dt::GameObject* foe = brain ? brain->target.get() : nullptr;
  // Once the gun is answering, later hits change nothing here; while the target is still missing,
  // the next hit tries again. The range is only ever raised: 40 with an answerRange of 60 becomes
  // 60, with 30 it stays 40.
  if (!gun || !foe || gun->answering()) return;
  // Whoever shoots him from beyond his zone is answered as far as his shots carry.
  brain->shotRange = std::max(brain->shotRange, gun->answerRange);
  gun->Answer(*foe);
}

// Plays the shooting clip only; the shots come from GunTurret. The wait leaves the hit clip some
// time, and the isDead test keeps this clip from replacing the death pose.
dt::Sequence EnemyBehaviour::Shoot() {
  co_await Wait(0.2f);
  if (!isDead)
    if (dt::Animation* a = gameObject().GetComponentInChildren<dt::Animation>())
      a->Play("ShootForward");
}

void EnemyBehaviour::Update() {
  const bool civilian = IsCivilian();
  // isrun is not lowered again, so a civilian panics once in his life.
  if (civilian && !isrun) {
    dt::Health* h = health.get();
    if (!h && !reportedNoHealth_) {
      reportedNoHealth_ = true;
      dt::Log::Error("EnemyBehaviour on '" + gameObject().Path() +
                     "': a civilian without a health component never flees");
    }
    if (h && h->currentHealth <= kPanicHealth) {
      isrun = true;
      if (dt::Animator* an = gameObject().GetComponentInChildren<dt::Animator>()) an->Play("run");
      if (dt::NavMeshAgent* agent = gameObject().GetComponent<dt::NavMeshAgent>())
        agent->speed = kFleeSpeed;
      StartSequence(RunTime());
    }
  }
  // Handled after the panic above, so a civilian killed by one blow gets his death clip and his
  // stop last, and RunTime then finds isDead set and does not put him back to walking.
  if (!(isDead && isOnce)) return;
  isOnce = false;
  HideMarker();
  if (civilian)
    CivilianDeath();
  else
    EnemyDeath();
}

dt::Sequence EnemyBehaviour::RunTime() {
  co_await Wait(5);
  if (isDead) co_return;
  if (dt::Animator* an = gameObject().GetComponentInChildren<dt::Animator>()) an->Play("walk");
  if (dt::NavMeshAgent* agent = gameObject().GetComponent<dt::NavMeshAgent>())
    agent->speed = kWalkSpeed;
}

void EnemyBehaviour::HideMarker() {
  if (dt::MinimapMarker* marker = gameObject().GetComponent<dt::MinimapMarker>()) marker->Hide();
}

// Searches upwards from the struck object, so a hit on a child collider finds its civilian. A body
// struck again is returned too, but its flags stay as they are and the death is not replayed; a
// non-null result therefore does not mean a fresh kill.
EnemyBehaviour* EnemyBehaviour::RunOver(const dt::GameObject& hit) {
  EnemyBehaviour* civilian = hit.GetComponentInParent<EnemyBehaviour>();
  if (!civilian || !civilian->IsCivilian()) return nullptr;
  if (!civilian->isDead) {
    civilian->isDead = true;
    civilian->isOnce = true;
  }
  return civilian;
}

void EnemyBehaviour::CivilianDeath() {
  // The upper bound is excluded, so this draws 0 or 1 and both clips are equally likely.
  const int r = dt::Random::Range(0, 2);
  if (dt::Animator* an = gameObject().GetComponentInChildren<dt::Animator>())
    an->Play(r == 1 ? "Die2" : "Die");
  if (dt::AudioSource* s = gameObject().GetComponent<dt::AudioSource>()) s->Play();
  if (dt::NavMeshAgent* agent = gameObject().GetComponent<dt::NavMeshAgent>()) agent->Stop();
  gameObject().world().Destroy(&gameObject(), kCivilianBodyTime);
}

// Brain and gun are switched off first, so neither acts on while the death clip plays. Unlike a
// civilian, the gunman is not destroyed here: only his capsule goes, and the body stays.
void EnemyBehaviour::EnemyDeath() {
  dt::GameObject& go = gameObject();
  if (TerrorBehaviour1* brain = go.GetComponent<TerrorBehaviour1>()) brain->SetEnabled(false);
  if (GunTurret* gun = go.GetComponentInChildren<GunTurret>(true)) gun->SetEnabled(false);
  if (dt::SphereCollider* s = go.GetComponentInChildren<dt::SphereCollider>(true))
    s->SetEnabled(false);

  if (dt::Animation* a = go.GetComponentInChildren<dt::Animation>())
    a->Play("DieBackShootStanding");
  if (CorpseFall* fall = go.GetComponent<CorpseFall>()) fall->Fall();
  // A gunman the level counts reports his death to its rules, which keep the count, show
  // what his death reveals and ask for the outcome.
  if (::Objective* objective = ::Objective::Of(go)) objective->Complete();

  if (dt::Slider* bar = healthBar.get()) bar->gameObject().SetActive(false);
  if (dt::AudioSource* s = go.GetComponent<dt::AudioSource>()) s->Play();
  HideMarker();
  if (dt::CapsuleCollider* capsule = go.GetComponent<dt::CapsuleCollider>())
    go.world().Destroy(capsule);
}

REGISTER_COMPONENT(EnemyBehaviour);
