/*
 * Decides which physics objects may interact, by layer, by ignored collider pair and by trigger
 * tag. Bullet's broadphase enters through needBroadphaseCollision and gets an answer for whole
 * bodies from ShouldCollide, while controllers ask about single colliders. The ignored_ set and
 * the ignoreCount in each collider's state must change together, because PairIgnored takes a zero
 * count as proof that no pair exists.
 */
#include "platform/physics/CollisionFilter.h"

#include "platform/physics/BodyState.h"

namespace dt {

using detail::BodyState;
using detail::ColliderState;
using detail::KeyOf;

CollisionFilter::CollisionFilter() {
  for (auto& m : layerMask_) m = ~0u;
}

bool CollisionFilter::SetLayersCollide(int a, int b, bool collide) {
  // The matrix is kept symmetric, so one row answers for both. Switching off 3 and 5 clears bit 5
  // of row 3 and bit 3 of row 5.
  if (LayersCollide(a, b) == collide) return false;
  if (!collide) {
    layerMask_[a] &= ~(1u << b);
    layerMask_[b] &= ~(1u << a);
  } else {
    layerMask_[a] |= 1u << b;
    layerMask_[b] |= 1u << a;
  }
  return true;
}

bool CollisionFilter::SetIgnored(Collider& a, Collider& b, bool ignore) {
  auto key = KeyOf(a.instanceId(), b.instanceId());
  if (!a.state_ || !b.state_) return false;
  if (ignore) {
    // The result of the insert guards the counts: ignoring the same pair twice must not raise them
    // twice, or they would never return to zero.
    if (!ignored_.insert(key).second) return false;
    ++a.state_->ignoreCount;
    ++b.state_->ignoreCount;
  } else {
    if (ignored_.erase(key) == 0) return false;
    --a.state_->ignoreCount;
    --b.state_->ignoreCount;
  }
  return true;
}

bool CollisionFilter::Ignored(const Collider& a, const Collider& b) const {
  return ignored_.count(KeyOf(a.instanceId(), b.instanceId())) != 0;
}

void CollisionFilter::Forget(const ColliderState& cs,
                             const std::vector<std::unique_ptr<ColliderState>>& colliders) {
  if (cs.ignoreCount == 0) return;
  const std::uint64_t id = cs.collider->instanceId();
  for (auto it = ignored_.begin(); it != ignored_.end();) {
    if (it->lo == id || it->hi == id) {
      std::uint64_t otherId = it->lo == id ? it->hi : it->lo;
      // The partner's count has to drop with the erased pair, or it would keep paying for lookups
      // of pairs that are gone.
      for (auto& o : colliders)
        if (o->collider->instanceId() == otherId) --o->ignoreCount;
      it = ignored_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CollisionFilter::PairIgnored(const ColliderState& a, const ColliderState& b) const {
  if (a.ignoreCount == 0 || b.ignoreCount == 0) return false;
  return ignored_.count(KeyOf(a.collider->instanceId(), b.collider->instanceId())) != 0;
}

// A rigid body made of several colliders is ignored by another only when every pair is.
bool CollisionFilter::BodiesIgnored(const BodyState& a, const BodyState& b) const {
  if (ignored_.empty()) return false;
  // Stops at the first part for which fn fails. A body with no owner and no solids yields true, so
  // ShouldCollide turns empty rigid bodies away beforehand.
  auto each = [](const BodyState& s, auto&& fn) {
    if (s.owner) return fn(*s.owner);
    for (ColliderState* c : s.solids)
      if (!fn(*c)) return false;
    return true;
  };
  return each(a, [&](const ColliderState& ca) {
    return each(b, [&](const ColliderState& cb) { return PairIgnored(ca, cb); });
  });
}

namespace {
// Whether a tagged trigger may pair with the other object: with a collider carrying the
// tag, or with a rigid body one of whose solid parts does.
bool SensorAccepts(const BodyState& sensor, const BodyState& other) {
  if (!sensor.trigger()) return true;
  // Relies on a body that reports trigger() having an owner.
  const std::string& tag = sensor.owner->collider->triggerTag;
  if (tag.empty()) return true;
  if (other.owner) return other.owner->collider->gameObject().tag() == tag;
  for (const ColliderState* c : other.solids)
    if (c->collider->gameObject().tag() == tag) return true;
  return false;
}
}  // namespace

bool CollisionFilter::ShouldCollide(const BodyState& a, const BodyState& b) const {
  // The null test matters: two bodies without a rigidbody both hold null and must not count as
  // parts of the same one.
  if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
  // A body whose colliders all moved away (or are triggers) carries only an empty shape.
  if (a.rigid && a.solids.empty()) return false;
  if (b.rigid && b.solids.empty()) return false;
  const ColliderState* oa = a.owner;
  const ColliderState* ob = b.owner;
  if (oa && ob && oa->rigidbody && oa->rigidbody == ob->rigidbody) return false;
  if (oa && b.rigidbody && oa->rigidbody == b.rigidbody) return false;
  if (ob && a.rigidbody && ob->rigidbody == a.rigidbody) return false;
  const bool trigger = a.trigger() || b.trigger();
  // Two bodies that are not dynamic pair only if one is a trigger and one is moving.
  if (!a.dynamic() && !b.dynamic() && !(trigger && (a.moving() || b.moving()))) return false;
  if (!LayersCollide(a.layer(), b.layer())) return false;
  if (trigger && (!SensorAccepts(a, b) || !SensorAccepts(b, a))) return false;
  return !BodiesIgnored(a, b);
}

bool CollisionFilter::BlocksController(const ColliderState& self,
                                       const ColliderState& other) const {
  if (&other == &self || other.trigger) return false;
  if (!LayersCollide(self.collider->gameObject().layer(), other.collider->gameObject().layer()))
    return false;
  return !PairIgnored(self, other);
}

bool CollisionFilter::QueryAccepts(const ColliderState& cs, int mask, bool triggers) {
  if (cs.trigger && !triggers) return false;
  int layer = cs.collider->gameObject().layer();
  // Cast to unsigned so that the shift brings in zeros. With the mask ~(1 << 2), layer 2 gives 0
  // and layer 3 gives 1.
  return (static_cast<std::uint32_t>(mask) >> layer) & 1u;
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = static_cast<BodyState*>(
      static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  auto* b = static_cast<BodyState*>(
      static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  // An object without a user pointer pairs with nothing.
  return a && b && ShouldCollide(*a, *b);
}

}  // namespace dt
