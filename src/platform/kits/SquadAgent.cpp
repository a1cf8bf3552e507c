/*
 * Drives one agent through a loop of choosing a place, running there and fighting from it. Update
 * calls Think at intervals for decisions, while bursts started by Think are fired shot by shot in
 * Update itself. ChoosePosition combines ArcPlace and GoodCover, claims the chosen point through
 * TakeCover and sends the agent running. The holder of each CoverPoint is the state shared between
 * agents: it keeps two of them from picking the same point, so a claim must be released when its
 * owner moves on, dies or is disabled.
 */
#include "platform/kits/SquadAgent.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kits/AgentBody.h"
#include "platform/kits/AgentBullet.h"
#include "platform/kits/CoverPoint.h"
#include "platform/kits/ObjectPool.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"

namespace dt {

namespace {
constexpr float kThinkInterval = 0.25f;
constexpr float kLookupInterval = 1.0f;
constexpr float kArrive = 0.4f;
constexpr float kChest = 1.2f;
// Peeks without seeing the target before he moves on.
constexpr int kBlindPeeks = 2;
// Seconds in one place in the open before he looks for cover again.
constexpr float kOpenTime = 4;

Vector3 Flat(const Vector3& v) {
  return {v.x, 0, v.z};
}
}  // namespace

void SquadAgent::Describe(Meta<SquadAgent>& m) {
  m.field("sightRange", &SquadAgent::sightRange);
  m.field("team", &SquadAgent::team);
  m.field("fireRange", &SquadAgent::fireRange);
  m.field("minRange", &SquadAgent::minRange);
  m.field("coverSearch", &SquadAgent::coverSearch);
  m.field("flankDistance", &SquadAgent::flankDistance);
  m.field("bullet", &SquadAgent::bullet);
  m.field("muzzle", &SquadAgent::muzzle);
  m.field("eyeHeight", &SquadAgent::eyeHeight);
  m.field("crouchEyeHeight", &SquadAgent::crouchEyeHeight);
  m.field("burstShots", &SquadAgent::burstShots);
  m.field("shotInterval", &SquadAgent::shotInterval);
  m.field("peekInterval", &SquadAgent::peekInterval);
  m.field("spreadDegrees", &SquadAgent::spreadDegrees);
  m.field("runSpeed", &SquadAgent::runSpeed);
  m.field("flankAngle", &SquadAgent::flankAngle);
  m.field("leader", &SquadAgent::leader);
}

// The cover points are gathered once, so points added to the scene later are not considered.
void SquadAgent::Start() {
  agent_ = gameObject().GetComponent<NavMeshAgent>();
  body_ = gameObject().GetComponent<AgentBody>();
  for (CoverPoint* cp : gameObject().world().FindObjectsOfType<CoverPoint>())
    covers_.emplace_back(cp);
  if (NavMeshAgent* a = agent_.get()) a->speed = runSpeed;
}

CoverPoint* SquadAgent::cover() const {
  return cover_.get();
}

void SquadAgent::OnDisable() {
  if (CoverPoint* cp = cover_.get(); cp && cp->holder() == this) cp->SetHolder(nullptr);
}

// Clears cover_ before disabling, so that OnDisable finds no claim left to release.
void SquadAgent::Die() {
  mode_ = Mode::Dead;
  if (CoverPoint* cp = cover_.get(); cp && cp->holder() == this) cp->SetHolder(nullptr);
  cover_ = nullptr;
  SetEnabled(false);
}

// Gives the origin when there is no target, so callers check target_ before they use the result.
Vector3 SquadAgent::Chest() const {
  const GameObject* t = target_.get();
  return t ? t->transform().position() + Vector3(0, kChest, 0) : Vector3{};
}

Vector3 SquadAgent::Eye(bool crouched) const {
  return transform().position() + Vector3(0, crouched ? crouchEyeHeight : eyeHeight, 0);
}

// A cast that hits nothing means a clear view.
bool SquadAgent::Sees(const Vector3& eye) const {
  const GameObject* t = target_.get();
  if (!t) return false;
  RaycastHit hit;
  if (!Physics::Linecast(eye, Chest(), &hit, Physics::kDefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore))
    return true;
  const Transform* h = hit.transform.get();
  // His own body or the target's count as clear.
  return h && (h->IsChildOf(t->transform()) || h->IsChildOf(transform()));
}

void SquadAgent::Update() {
  const float now = worldTime().time;
  if (now >= thinkAt_) {
    thinkAt_ = now + kThinkInterval;
    Think();
  }
  // Bursts run between decisions, shot by shot.
  if (burstLeft_ > 0 && now >= shotAt_) {
    shotAt_ = now + shotInterval;
    --burstLeft_;
    FireShot();
    if (burstLeft_ == 0 && mode_ == Mode::InCover)
      if (AgentBody* b = body_.get()) b->SetPose(AgentPose::Crouch);
  }
}

void SquadAgent::Think() {
  const float now = worldTime().time;
  if (!target_ && now >= lookupAt_) {
    lookupAt_ = now + kLookupInterval;
    target_ = gameObject().world().FindWithTag("Player");
  }
  GameObject* t = target_.get();
  NavMeshAgent* a = agent_.get();
  AgentBody* b = body_.get();
  // A target that is gone or inactive is dropped, and the mode stays as it is until a lookup finds
  // a new one.
  if (!t || !t->activeInHierarchy()) {
    target_ = nullptr;
    return;
  }
  const float d = Vector3::Distance(transform().position(), t->transform().position());
  // Distance alone wakes him; no line of sight is needed. Once he has left Hold he does not return
  // to it.
  if (mode_ == Mode::Hold) {
    if (d > sightRange) return;
    ChoosePosition();
    return;
  }
  if (mode_ == Mode::Moving) {
    // Having no path counts as having arrived, so an agent who cannot get a route fights from
    // where he stands instead of waiting forever.
    if (a && a->hasPath() && a->remainingDistance() > kArrive) {
      if (b) b->SetPose(AgentPose::Run);
      return;
    }
    mode_ = cover_ ? Mode::InCover : Mode::InOpen;
    movedAt_ = now;
    peekAt_ = now + 0.3f;
    blindPeeks_ = 0;
    if (b) b->SetPose(cover_ ? AgentPose::Crouch : AgentPose::Shoot);
    return;
  }
  // In place: face the target, shoot when he is seen, move on when he gets round.
  const Vector3 to = Flat(t->transform().position() - transform().position());
  // Skipped when the target is almost straight above or below, where the flat direction is too
  // short to give a heading.
  if (to.sqrMagnitude() > 1e-4f)
    transform().SetRotation(Quaternion::LookRotation(to.normalized(), Vector3::up()));
  if (mode_ == Mode::InCover) {
    // Waits for a running burst to end, because ChoosePosition would cut it off.
    if (burstLeft_ == 0 && Sees(Eye(true))) {
      // The target is round the cover: it hides nothing any more.
      ChoosePosition();
      return;
    }
    if (burstLeft_ == 0 && now >= peekAt_) {
      peekAt_ = now + peekInterval;
      if (Sees(Eye(false)) && d <= fireRange) {
        blindPeeks_ = 0;
        if (b) b->SetPose(AgentPose::Shoot);
        burstLeft_ = burstShots;
        shotAt_ = now;
      } else if (++blindPeeks_ >= kBlindPeeks) {
        ChoosePosition();
      }
    }
    return;
  }
  // In the open.
  if (burstLeft_ == 0 && now >= peekAt_) {
    // In the open he checks more often than behind cover: every 1.35 s with the default
    // peekInterval of 1.8.
    peekAt_ = now + peekInterval * 0.75f;
    if (Sees(Eye(false)) && d <= fireRange) {
      burstLeft_ = burstShots;
      shotAt_ = now;
    }
  }
  if (burstLeft_ == 0 && now - movedAt_ > kOpenTime) ChoosePosition();
}

// Needs a live target. The bearing is taken from the target to the leader, or to the agent himself
// if the leader is missing or disabled, and then turned by flankAngle.
Vector3 SquadAgent::ArcPlace() const {
  const Vector3 tp = target_->transform().position();
  const SquadAgent* l = leader.get();
  const Vector3 from =
      (l && l != this && l->isActiveAndEnabled() ? l : this)->transform().position();
  Vector3 dir = Flat(from - tp);
  const float len = dir.magnitude();
  dir = len > 1e-3f ? dir / len : Vector3(0, 0, 1);
  const Vector3 turned = Quaternion::Euler(0, flankAngle, 0) * dir;
  // With the defaults, a leader 30 m away gives 16 m, one at 10 m gives 10 m, and one at 3 m gives
  // 7 m, which keeps the place outside minRange.
  return tp + turned * std::min(flankDistance, std::max(len, minRange + 2));
}

// The cheap tests for claims and distances run first, so the two line casts are spent only on
// points that are free and in range.
bool SquadAgent::GoodCover(const CoverPoint& cp, const Vector3& place) const {
  if (!cp.isActiveAndEnabled()) return false;
  if (cp.holder() && cp.holder() != this) return false;
  const Vector3 p = cp.transform().position();
  if (Vector3::Distance(p, place) > coverSearch) return false;
  const float d = Vector3::Distance(p, target_->transform().position());
  if (d < minRange || d > fireRange) return false;
  // Hidden crouched, in sight standing.
  auto blocked = [&](const Vector3& eye) {
    RaycastHit hit;
    return Physics::Linecast(eye, Chest(), &hit, Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
           hit.transform && !hit.transform->IsChildOf(target_->transform());
  };
  return blocked(p + Vector3(0, crouchEyeHeight, 0)) && !blocked(p + Vector3(0, eyeHeight, 0));
}

// The current point is left out, so each call moves him to another point or into the open. Among
// the good ones, the nearest to his place in the arc wins.
void SquadAgent::ChoosePosition() {
  const Vector3 place = ArcPlace();
  CoverPoint* best = nullptr;
  float bestScore = 1e9f;
  CoverPoint* current = cover_.get();
  for (const Ref<CoverPoint>& r : covers_) {
    CoverPoint* cp = r.get();
    if (!cp || cp == current || !GoodCover(*cp, place)) continue;
    const float score = Vector3::Distance(cp->transform().position(), place);
    if (score < bestScore) {
      bestScore = score;
      best = cp;
    }
  }
  // Claimed before the run starts, so other agents pass the point over while he is still on his
  // way. A null best just gives up the old claim.
  TakeCover(best);
  NavMeshAgent* a = agent_.get();
  Vector3 go = best ? best->transform().position() : place;
  if (!best) {
    NavMeshHit hit;
    // The arc place may lie off the walkable surface, so it is moved to the nearest mesh point
    // within 4 m; failing that, the raw place is used.
    if (NavMesh::SamplePosition(place, &hit, 4)) go = hit.position;
  }
  mode_ = Mode::Moving;
  burstLeft_ = 0;
  if (a) {
    a->speed = runSpeed;
    a->SetDestination(go);
  }
  if (AgentBody* b = body_.get()) b->SetPose(AgentPose::Run);
}

// Releases the old point only if this agent still holds it, so another agent's claim is not wiped.
void SquadAgent::TakeCover(CoverPoint* cp) {
  if (CoverPoint* old = cover_.get(); old && old->holder() == this) old->SetHolder(nullptr);
  cover_ = cp;
  if (cp) cp->SetHolder(this);
}

void SquadAgent::FireShot() {
  if (!bullet || !target_) return;
  const Vector3 from = muzzle ? muzzle->position() : Eye(false);
  Vector3 dir = (Chest() - from).normalized();
  const float s = spreadDegrees;
  // A fresh random turn for each shot, up to spreadDegrees either way about the X and Y axes.
  dir = Quaternion::Euler(Random::Range(-s, s), Random::Range(-s, s), 0) * dir;
  GameObject* shot = gameObject().world().System<ObjectPool>().Spawn(
      *bullet, from, Quaternion::LookRotation(dir, Vector3::up()));
  if (!shot) return;
  // Counts only shots that were really spawned.
  ++shotsFired_;
  if (AgentBullet* ab = shot->GetComponent<AgentBullet>()) ab->Fire(dir, &gameObject());
}

REGISTER_COMPONENT(SquadAgent);

}  // namespace dt
