/*
 * Moves a fired bullet one straight step a frame and tests that step with a line cast. Fire must
 * come first: Update does nothing until it sets flying_, and it resets the whole flight state, so
 * a reused bullet starts afresh. The flight ends through Finish, on a hit or when the lifetime is
 * over.
 */
#include "platform/kits/AgentBullet.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kits/ObjectPool.h"

namespace dt {

void AgentBullet::Describe(Meta<AgentBullet>& m) {
  m.field("speed", &AgentBullet::speed);
  m.field("damage", &AgentBullet::damage);
  m.field("lifetime", &AgentBullet::lifetime);
  m.field("friendlyTag", &AgentBullet::friendlyTag);
  m.field("hitMask", &AgentBullet::hitMask);
}

void AgentBullet::Fire(const Vector3& direction, GameObject* shooter) {
  direction_ = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : transform().forward();
  origin_ = transform().position();
  shooter_ = shooter;
  age_ = 0;
  flying_ = true;
  transform().SetRotation(Quaternion::LookRotation(direction_, Vector3::up()));
}

bool AgentBullet::Friendly(const GameObject& go) const {
  // The tag may sit on a parent, so a hit on a child collider still counts.
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag(friendlyTag)) return true;
  return false;
}

void AgentBullet::Update() {
  if (!flying_) return;
  const float dt = worldTime().deltaTime;
  age_ += dt;
  const Vector3 from = transform().position();
  // At speed 60 a 0.02 s frame covers 1.2 m; the cast spans all of it, so a thin collider is not
  // jumped over.
  const Vector3 to = from + direction_ * (speed * dt);
  GameObject* shooter = shooter_.get();
  RaycastHit hit;
  Vector3 start = from;
  // Skips the shooter's own colliders, which the shot may start inside of or pass.
  for (int tries = 0; tries < 4; ++tries) {
    if (!Physics::Linecast(start, to, &hit, hitMask, QueryTriggerInteraction::Ignore)) break;
    Transform* t = hit.transform.get();
    if (shooter && t && t->IsChildOf(shooter->transform())) {
      // Restarts 1 cm past the shooter's collider, so the next cast does not begin on the same
      // surface.
      start = hit.point + direction_ * 0.01f;
      continue;
    }
    // Friends stop the bullet too; they just take no damage and raise no event.
    flying_ = false;
    if (t && !Friendly(t->gameObject())) {
      t->gameObject().SendMessageUpwards("Damage", damage, SendMessageOptions::DontRequireReceiver);
      world().System<AgentBulletHit>().Raise(t->gameObject(), origin_);
    }
    Finish();
    return;
  }
  transform().SetPosition(to);
  if (age_ >= lifetime) Finish();
}

void AgentBullet::Finish() {
  flying_ = false;
  // Back to the pool it came from; a bullet made otherwise is destroyed.
  gameObject().world().System<ObjectPool>().Despawn(gameObject());
}

REGISTER_COMPONENT(AgentBullet);

}  // namespace dt
