/*
 * Moves a shot by one swept segment per frame and resolves its first accepted hit. Enabling the
 * object leaves the shot idle, so Initialize has to come after activation to start the flight.
 * Update then asks Sweep about the segment ahead: a hit goes to Impact, a clear path moves the
 * shot on, and both the hit and the end of the lifetime lead to Finish. flying_ gates the whole
 * cycle.
 */
#include "platform/kits/Projectile.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kits/EventHub.h"
#include "platform/kits/Health.h"
#include "platform/kits/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace {
// Five casts at most: after four skips the fifth can still report a hit, but if that one is
// ignored too, the sweep counts as clear.
constexpr int kMaxSkips = 4;            // ignored colliders stepped over per sweep
constexpr float kSkipDistance = 0.01f;  // how far past an ignored surface the sweep resumes
}  // namespace

void Projectile::Describe(Meta<Projectile>& m) {
  m.field("speed", &Projectile::speed);
  m.field("damage", &Projectile::damage);
  m.field("impactForce", &Projectile::impactForce);
  m.field("lifetime", &Projectile::lifetime);
  m.field("hitMask", &Projectile::hitMask);
  m.field("explosion", &Projectile::explosion);
  m.field("impactEffect", &Projectile::impactEffect);
  m.field("hitEvent", &Projectile::hitEvent);
  m.field("playerComponent", &Projectile::playerComponent);
  m.field("playerDamage", &Projectile::playerDamage);
  m.field("returnToPool", &Projectile::returnToPool);
}

void Projectile::OnEnable() {
  // A pooled shot waits for Initialize after every spawn.
  flying_ = false;
  age_ = 0;
  own_ = gameObject().GetComponent<Collider>();
}

// A zero direction cannot be normalised, so it leaves the shot idle. Otherwise direction_ has unit
// length, which makes speed * dt a distance in metres.
void Projectile::Initialize(const Vector3& direction, const Vector3& torque, GameObject* shooter) {
  direction_ = direction.sqrMagnitude() > 0 ? direction.normalized() : Vector3{};
  torque_ = torque;
  shooter_ = shooter;
  age_ = 0;
  flying_ = direction_.sqrMagnitude() > 0;
}

void Projectile::Update() {
  if (!flying_) return;
  const float dt = worldTime().deltaTime;
  if (dt <= 0) return;
  age_ += dt;
  Transform& t = transform();
  const Vector3 from = t.position();
  const Vector3 to = from + direction_ * (speed * dt);
  RaycastHit hit;
  // The hit is tested before the lifetime, so a shot can still strike during its last step. The
  // position moves to the hit point first because Impact spawns the explosion at the transform.
  if (Sweep(from, to, &hit)) {
    t.SetPosition(hit.point);
    Impact(hit);
    return;
  }
  t.SetPosition(to);
  if (torque_.sqrMagnitude() > 0) t.Rotate(torque_ * dt, Space::World);
  if (age_ >= lifetime) Finish();
}

bool Projectile::Sweep(const Vector3& from, const Vector3& to, RaycastHit* hit) {
  Vector3 start = from;
  const Vector3 path = to - from;
  const float length = path.magnitude();
  if (length <= 0) return false;
  const Vector3 dir = path / length;
  // A little past the end: a step that stops exactly on a surface would otherwise start the
  // next one on it, where the ray no longer sees it.
  float left = length + kSkipDistance;
  const Collider* own = own_.get();
  // A shot never strikes the one who fired it, whatever way his gun pointed.
  const Transform* shooter = shooter_ ? &shooter_->transform() : nullptr;
  // hit->distance counts from the current start, so each skip shortens what is left. At speed 40
  // and a 0.02 s frame, left begins at 0.81; an ignored collider at 0.3 moves the start on by 0.31
  // and leaves 0.5.
  for (int i = 0; i <= kMaxSkips && left > 0; ++i) {
    if (!Physics::Raycast(start, dir, hit, left, hitMask, QueryTriggerInteraction::Ignore))
      return false;
    const Collider* c = hit->collider.get();
    const bool ignored = c && (c == own || (own && Physics::GetIgnoreCollision(*own, *c)) ||
                               (shooter && c->transform().IsChildOf(*shooter)));
    if (!ignored) return true;
    const float step = hit->distance + kSkipDistance;
    start = start + dir * step;
    left -= step;
  }
  return false;
}

// An explosion replaces the event, the damage and the push, while the impact effect appears either
// way. The no-damage layer only holds back the Health damage; the event, the player message and
// the push still apply.
void Projectile::Impact(const RaycastHit& hit) {
  flying_ = false;
  World& world = gameObject().world();
  ObjectPool& pool = world.System<ObjectPool>();
  Transform& t = transform();
  Collider* c = hit.collider.get();
  GameObject* target = c ? &c->gameObject() : nullptr;
  if (explosion) {
    if (GameObject* blast = pool.Spawn(*explosion, t.position(), t.rotation()))
      blast->SendMessage("Explode", {}, SendMessageOptions::DontRequireReceiver);
  } else if (target) {
    // Event listeners and damage handlers can destroy the target, so this Ref is tested again
    // before each further use of the raw pointer.
    Ref<GameObject> struck = target;
    if (!hitEvent.empty()) world.System<EventHub>().Raise(*target, hitEvent);
    if (struck && target->layer() != kNoDamageLayer)
      if (Health* h = target->GetComponentInParent<Health>())
        h->Damage(damage, hit.point, direction_ * impactForce, 0, shooter_.get());
    if (struck) {
      if (!playerComponent.empty() && target->GetComponentByName(playerComponent)) {
        static const MethodId kDamage = MethodId::Of("Damage");
        target->SendMessage(kDamage, playerDamage, SendMessageOptions::DontRequireReceiver);
      } else if (Rigidbody* body = target->GetComponent<Rigidbody>()) {
        if (!body->isKinematic) body->AddForceAtPosition(-t.forward() * impactForce, hit.point);
      }
    }
  }
  if (impactEffect)
    pool.Spawn(*impactEffect, hit.point,
               hit.normal.sqrMagnitude() > 0 ? Quaternion::LookRotation(hit.normal) : t.rotation());
  // Comes last, since it may deactivate this very object.
  Finish();
}

void Projectile::Finish() {
  flying_ = false;
  if (returnToPool) gameObject().world().System<ObjectPool>().Despawn(gameObject());
}

}  // namespace dt

using dt::Projectile;
REGISTER_COMPONENT(Projectile);
