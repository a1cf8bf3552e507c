/*
 * Answers a character controller's movement questions with Bullet sweeps, rays and contact tests,
 * letting CollisionFilter::BlocksController decide what counts as an obstacle. The sweep and the
 * surface ray leave the controller's collision object where it is, but Depenetrate moves it while
 * testing and leaves it at the last pose tested. PlaceController must therefore follow with the
 * final position, which also refreshes the broadphase box.
 */
#include "platform/physics/ControllerCollision.h"

#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/SweepCallback.h"

namespace dt {

using detail::BodyState;
using detail::ColliderState;
using detail::ResolveCollider;

namespace {

// Filters twice: needsCollision works on broadphase proxies before the shape is traced, and
// addSingleResult checks the very collider that was hit, since one body can hold several.
struct SurfaceCallback : btCollisionWorld::ClosestRayResultCallback {
  const CollisionFilter* filter;
  ColliderState* self;
  SurfaceCallback(const CollisionFilter* f, ColliderState* s, const btVector3& from,
                  const btVector3& to)
      : ClosestRayResultCallback(from, to), filter(f), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return detail::QueryCandidate(proxy, self->own ? self->own->object.get() : nullptr,
                                  [this](const ColliderState& cs, const BodyState&) {
                                    return filter->BlocksController(*self, cs);
                                  });
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 stands for a hit
    // without shape info.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = ResolveCollider(r.m_collisionObject, child);
    // Returning the fraction unchanged keeps the ray at its present length, so a blocker behind
    // the rejected collider is still found.
    if (!cs || !filter->BlocksController(*self, *cs)) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

// Keeps just the deepest contact of a test. As deepest starts at 0, contacts with a positive
// distance, near but not overlapping, never set a push.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const CollisionFilter* filter = nullptr;
  ColliderState* self = nullptr;
  const btCollisionObject* selfObject = nullptr;
  float deepest = 0;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return detail::QueryCandidate(proxy, selfObject,
                                  [this](const ColliderState& cs, const BodyState&) {
                                    return filter->BlocksController(*self, cs);
                                  });
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // The controller's object can arrive on either side, and both the other collider and the sign
    // of the normal depend on which.
    const bool selfIs0 = w0->getCollisionObject() == selfObject;
    const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
    // Needs the user pointer of a collider's shape to be its ColliderState; a shape without one is
    // passed over.
    auto* cs = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
    if (!cs || !filter->BlocksController(*self, *cs)) return 0;
    float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      // The normal on body 1 points towards body 0.
      push = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
};

}  // namespace

ControllerCollision::ControllerCollision(btDiscreteDynamicsWorld& dynamics,
                                         const CollisionFilter& filter)
    : dynamics_(dynamics), filter_(filter) {}

bool ControllerCollision::SweepController(const CharacterController& cc, const Vector3& from,
                                          const Vector3& to, PhysicsWorld::SweepHit* hit) {
  ColliderState* self = cc.state_;
  if (!self || !self->shape) return false;
  Vector3 delta = to - from;
  float length = delta.magnitude();
  // Also keeps the division by length below away from zero.
  if (length < 1e-6f) return false;
  auto accept = [this, self](const ColliderState& cs, const BodyState&) {
    return filter_.BlocksController(*self, cs);
  };
  detail::SweepCallback<decltype(accept)> cb(accept);
  cb.exclude = self->own ? self->own->object.get() : nullptr;
  cb.dir = ToBt(delta / length);
  auto* capsule = static_cast<btConvexShape*>(self->shape.get());
  // Both poses have the same rotation, so the capsule is moved without turning.
  dynamics_.convexSweepTest(capsule, Pose(from, Quaternion::identity()),
                            Pose(to, Quaternion::identity()), cb);
  if (!cb.best) return false;
  if (hit) {
    // The fraction is relative to the whole move: 0.25 of a move 2 long is a distance of 0.5.
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = FromBt(cb.point);
    // A zero normal is handed on as it is, since normalizing it would divide by zero.
    hit->normal = FromBt(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
    hit->collider = cb.best->collider;
  }
  return true;
}

bool ControllerCollision::ControllerSurface(const CharacterController& cc, const Vector3& from,
                                            const Vector3& to, Vector3* normal) {
  ColliderState* self = cc.state_;
  if (!self) return false;
  SurfaceCallback cb(&filter_, self, ToBt(from), ToBt(to));
  dynamics_.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return false;
  if (normal) *normal = FromBt(cb.m_hitNormalWorld.normalized());
  return true;
}

// Resolves one contact per round, the deepest, and tests again from the new place, because leaving
// one collider can push the capsule into another. It stops after four rounds; the last push is not
// tested again.
Vector3 ControllerCollision::Depenetrate(const CharacterController& cc, const Vector3& center) {
  ColliderState* self = cc.state_;
  if (!self || !self->own) return center;
  btCollisionObject* obj = self->own->object.get();
  Vector3 c = center;
  for (int iter = 0; iter < 4; ++iter) {
    // contactTest reads the pose from the object itself, so it has to be set before each test.
    obj->setWorldTransform(Pose(c, Quaternion::identity()));
    PenetrationCallback cb;
    cb.filter = &filter_;
    cb.self = self;
    cb.selfObject = obj;
    dynamics_.contactTest(obj, cb);
    if (cb.deepest > -1e-4f) break;
    // Distances are negative in an overlap: a deepest of -0.05 moves the centre by 0.051 along the
    // normal. The extra 0.001 leaves a small gap, so the next round does not meet the same
    // contact.
    c += FromBt(cb.push) * (-cb.deepest + 1e-3f);
  }
  return c;
}

void ControllerCollision::PlaceController(CharacterController& cc, const Vector3& center) {
  ColliderState* cs = cc.state_;
  if (!cs || !cs->own) return;
  cs->own->object->setWorldTransform(Pose(center, Quaternion::identity()));
  // Setting the transform does not move the object's box in the broadphase; without this, later
  // queries would look for it at the old place.
  dynamics_.updateSingleAabb(cs->own->object.get());
  // Takes the stamp as it stands now, so transform changes that belong to this move must be made
  // before the call.
  cs->stamp = cc.transform().changeStamp();
}

}  // namespace dt
