/*
 * Holds one target and, while its owner permits, turns the head and fires pooled shots at it. A
 * target comes from the trigger zone or from Answer, which also widens the reach and makes the gun
 * ignore zone exits. Update checks engagement, target and permission before it lets Fire spawn a
 * shot, aim it and start the effects. Awake has to come first, as it caches the head, the owner,
 * the fire interval and the colliders that shots must ignore.
 */
#include "ai/GunTurret.h"

#include <algorithm>
#include <cmath>

#include "ai/RifleScript.h"
#include "ai/TerrorBehaviour1.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/kits/CollisionLayers.h"
#include "platform/kits/EventHub.h"
#include "platform/kits/ObjectPool.h"
#include "platform/kits/Projectile.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/LevelRules.h"

using dt::Vector3;

void GunTurret::Describe(dt::Meta<GunTurret>& m) {
  m.field("target", &GunTurret::target);
  m.field("turretHead", &GunTurret::turretHead);
  m.field("rotationSpeed", &GunTurret::rotationSpeed);
  m.field("firePoint", &GunTurret::firePoint);
  m.field("projectile", &GunTurret::projectile);
  m.field("fireRange", &GunTurret::fireRange);
  m.field("fireRate", &GunTurret::fireRate);
  m.field("muzzleFlash", &GunTurret::muzzleFlash);
  m.field("muzzleFlashLocation", &GunTurret::muzzleFlashLocation);
  m.field("smoke", &GunTurret::smoke);
  m.field("smokeLocation", &GunTurret::smokeLocation);
  m.field("fireSound", &GunTurret::fireSound);
  m.field("fireSoundDelay", &GunTurret::fireSoundDelay);
  m.field("lead", &GunTurret::lead);
  m.field("answerRange", &GunTurret::answerRange);
  m.field("targetLayers", &GunTurret::targetLayers);
  m.field("targetHeightDifference", &GunTurret::targetHeightDifference);
}

void GunTurret::ReportOnce(bool& flag, const std::string& what) {
  if (flag) return;
  flag = true;
  dt::Log::Error("GunTurret on '" + gameObject().Path() + "': " + what);
}

void GunTurret::Awake() {
  node_ = turretHead ? turretHead.get() : &transform();
  audio_ = gameObject().GetComponent<dt::AudioSource>();
  for (dt::Collider* c : gameObject().GetComponentsInChildren<dt::Collider>(true))
    colliders_.emplace_back(c);
  // A fireRate of 10 gives 0.1 s. Starting the clock one interval in the past lets the first shot
  // go without a wait.
  fireDelay_ = fireRate > 0 ? 1.0f / fireRate : 0.0f;
  lastFireTime_ = -fireDelay_;
  // Kept squared to compare with a squared distance: 20 becomes 400. A later change of fireRange
  // has no effect until Answer computes this again.
  sqrFireRange_ = fireRange * fireRange;
  isfire = gameObject().GetComponentInParent<TerrorBehaviour1>();
  const LevelRules* rules = LevelRules::Of(gameObject());
  firesInZone_ = rules && rules->turretsFireInZone;
  engaged_ = false;
}

void GunTurret::OnEnable() {
  // The token pairs this with OnDisable, so a gun that is switched off gets no more death events.
  // StopTargeting leaves engaged_ set here, and Update idles on the empty target.
  hubToken_ = gameObject().world().System<dt::EventHub>().Subscribe(gameObject(), "OnDeath", this,
                                                                    [this] { StopTargeting(); });
}

void GunTurret::OnDisable() {
  if (hubToken_) gameObject().world().System<dt::EventHub>().Unsubscribe(hubToken_);
  hubToken_ = 0;
}

void GunTurret::OnTriggerEnter(dt::Collider& other) {
  // The first target is kept: others who enter are ignored until it is cleared.
  if (target || !other.gameObject().CompareTag("Player")) return;
  dt::Log::Info("Done");
  target = &other.transform();
  targetBody_ = &other;
  engaged_ = true;
}

void GunTurret::Answer(dt::GameObject& foe) {
  answering_ = true;
  engaged_ = true;
  // If the foe is already the target, the collider that entered the zone is kept. Otherwise one is
  // taken from his own object, and if there is none AimPoint falls back to his position.
  if (target.get() != &foe.transform()) {
    target = &foe.transform();
    targetBody_ = foe.GetComponent<dt::Collider>();
  }
  // With a fireRange of 20 and an answerRange of 50 the limit becomes 2500; an answerRange of 0
  // leaves it at 400.
  const float reach = std::max(fireRange, answerRange);
  sqrFireRange_ = reach * reach;
}

void GunTurret::OnTriggerExit(dt::Collider& other) {
  // A gun that answers a hurt keeps its foe when he steps out of its zone.
  if (answering_ || !target || target.get() != &other.transform()) return;
  StopTargeting();
  engaged_ = false;
}

void GunTurret::StopTargeting() {
  dt::Log::Info("Killed");
  target.reset();
  targetBody_.reset();
}

Vector3 GunTurret::AimPoint() const {
  // target can be set from outside without its collider, so a collider that belongs to another
  // transform is not used.
  if (const dt::Collider* body = targetBody_.get())
    if (&body->transform() == target.get()) return body->worldShape().position;
  const dt::Transform* t = target.get();
  return t ? t->position() : Vector3::zero();
}

Vector3 GunTurret::LeadPoint(const Vector3& from, float speed) const {
  const Vector3 at = AimPoint();
  const dt::Collider* body = targetBody_.get();
  const dt::Rigidbody* rb = body ? body->attachedRigidbody() : nullptr;
  if (lead <= 0 || speed <= 0 || !rb) return at;
  // Two passes of the flight time: enough at these speeds, where the target is far slower
  // than the shot.
  const Vector3 v = rb->velocity() * lead;
  Vector3 meet = at;
  // The first pass takes the flight time to where the target is now, the second to the point just
  // found. For a target 20 away crossing at 4, a shot speed of 40 and a lead of 1, the passes give
  // 2 and then about 2.01 units ahead.
  for (int pass = 0; pass < 2; ++pass) meet = at + v * ((meet - from).magnitude() / speed);
  return meet;
}

bool GunTurret::Permitted() const {
  const TerrorBehaviour1* owner = isfire.get();
  // A gun without an owner never fires, even where the level allows fire in the zone.
  if (!owner) return false;
  return owner->isfire || firesInZone_;
}

void GunTurret::Update() {
  if (!engaged_) return;
  dt::Transform* t = target.get();
  dt::Transform* node = node_.get();
  if (!t || !node || !Permitted()) return;
  if (worldTime().time > lastFireTime_ + fireDelay_ &&
      (node->position() - t->position()).sqrMagnitude() < sqrFireRange_)
    Fire();
  const Vector3 away = node->position() - t->position();
  // A target straight above or below gives no heading, so the head stays as it is.
  if (away.x != 0 || away.z != 0) {
    // The vector runs from the target to the gun, so the head's back, not its forward axis, faces
    // the target. For a target straight along +z the yaw is 180.
    const float yaw = std::atan2(away.x, away.z) * dt::Mathf::Rad2Deg;
    // Covers a share of the remaining turn: 0.1 of it for a step of 0.02 s at speed 5.
    node->SetRotation(dt::Quaternion::Slerp(node->rotation(), dt::Quaternion::Euler(0, yaw, 0),
                                            worldTime().deltaTime * rotationSpeed));
  }
}

void GunTurret::Fire() {
  // Points left unset are taken from the rifle under the same parent at the first shot and then
  // kept.
  if (!firePoint || !muzzleFlashLocation) {
    dt::Transform* parent = transform().parent();
    RifleScript* rifle =
        parent ? parent->gameObject().GetComponentInChildren<RifleScript>() : nullptr;
    if (rifle) {
      if (!firePoint) firePoint = &rifle->transform();
      if (!muzzleFlashLocation && rifle->muzel) muzzleFlashLocation = &rifle->muzel->transform();
    }
  }
  dt::Transform* from = firePoint.get();
  if (!from) {
    ReportOnce(reportedFirePoint_, "no fire point and no RifleScript beside it; it cannot fire");
    return;
  }
  if (!projectile) {
    ReportOnce(reportedProjectile_, "no projectile template; it cannot fire");
    return;
  }
  dt::Transform& node = *node_;
  // Stamped only once a shot is possible, but before the spawn, so a spawn that yields nothing
  // still uses up the interval.
  lastFireTime_ = worldTime().time;
  // Straight at the body, whatever the pitch of the rifle or the height of the head: a shot
  // along a fixed axis misses a crouched player and lands in one band below a rooftop.
  const Vector3 start = from->position();
  Vector3 dir = AimPoint() - start;
  // With the fire point exactly on the aim point there is no direction to normalise; the head's
  // back is used, as that is the side Update turns to the target.
  dir = dir.sqrMagnitude() > 0 ? dir.normalized() : -node.forward();
  dt::ObjectPool& pool = gameObject().world().System<dt::ObjectPool>();
  dt::GameObject* shot = pool.Spawn(*projectile, start, dt::Quaternion::LookRotation(dir));
  if (!shot) return;
  ++shotsFired_;
  TerrorBehaviour1* owner = isfire.get();
  // The lead depends on the projectile's own speed, so the shot is spawned on the straight line
  // first and turned afterwards.
  if (dt::Projectile* p = shot->GetComponent<dt::Projectile>()) {
    if (lead > 0) {
      // Ahead of a target on the move, by the shot's own speed.
      const Vector3 led = LeadPoint(start, p->speed) - start;
      if (led.sqrMagnitude() > 0) {
        dir = led.normalized();
        shot->transform().SetRotation(dt::Quaternion::LookRotation(dir));
      }
    }
    p->Initialize(dir, Vector3::zero(), owner ? &owner->gameObject() : &gameObject());
  }
  // The shot starts among the gun's own colliders and would otherwise hit them.
  if (dt::Collider* c = shot->GetComponent<dt::Collider>())
    dt::CollisionLayers::IgnoreAll(*c, colliders_);
  if (muzzleFlash)
    if (dt::Transform* at = muzzleFlashLocation.get())
      pool.Spawn(*muzzleFlash, at->position(), at->rotation(), &node);
  if (smoke) {
    dt::Transform* at = smokeLocation ? smokeLocation.get() : from;
    pool.Spawn(*smoke, at->position(), at->rotation());
  }
  if (fireSound)
    if (dt::AudioSource* a = audio_.get()) {
      a->clip = fireSound;
      if (fireSoundDelay > 0)
        StartSequence(PlaySoundLater(fireSoundDelay));
      else
        a->Play();
    }
}

dt::Sequence GunTurret::PlaySoundLater(float delay) {
  co_await Wait(delay);
  // The source is fetched again after the wait, since it may be gone by then.
  if (dt::AudioSource* a = audio_.get()) a->Play();
}

REGISTER_COMPONENT(GunTurret);
