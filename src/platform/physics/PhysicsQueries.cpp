/*
 * Answers ray, sphere-sweep and sphere-overlap questions against the Bullet world. A query rejects
 * unusable input, lets PhysicsSync bring the world up to date, then runs a Bullet test with a
 * callback that filters by layer mask and trigger setting. The ray callback filters twice, by
 * broadphase proxy and again by collider, because one body can hold several colliders. Ray and
 * sweep hits come back as fractions of the path, which FillHit's callers multiply by the clamped
 * length to get distances.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>

#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/PhysicsSync.h"
#include "platform/physics/SweepCallback.h"

namespace dt {

using detail::BodyState;
using detail::ColliderState;
using detail::ResolveCollider;

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  int mask = Physics::kAllLayers;
  bool triggers = true;
  bool all = false;
  // Must match the ends given to rayTest: the test for a ray starting inside a shape takes the
  // ray's direction from them.
  btVector3 from, to;
  // Closest hit
  ColliderState* best = nullptr;
  btVector3 normal{0, 0, 0};
  // All hits: the nearest per collider
  struct Hit {
    ColliderState* cs;
    float fraction;
    btVector3 normal;
  };
  // Owned by the caller, and must be set whenever `all` is true.
  std::vector<Hit>* hits = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return detail::QueryCandidate(proxy, nullptr,
                                  [this](const ColliderState& cs, const BodyState&) {
                                    return CollisionFilter::QueryAccepts(cs, mask, triggers);
                                  });
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound body Bullet passes the child's index in m_triangleIndex; a body with a single
    // plain shape has no shape info and gets -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = ResolveCollider(r.m_collisionObject, child);
    if (!cs || !CollisionFilter::QueryAccepts(*cs, mask, triggers)) return m_closestHitFraction;
    // Only the basis is applied, since a normal is a direction and must not pick up the object's
    // position.
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A ray starting inside a shape reports it at once; such hits do not count.
    if (r.m_hitFraction <= 0 && n.dot(to - from) >= 0) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    // m_closestHitFraction stays untouched in this mode. Lowering it would make Bullet drop
    // colliders farther along the ray.
    if (all) {
      for (Hit& h : *hits)
        if (h.cs == cs) {
          // A second report for a listed collider replaces the first only when nearer: 0.6
          // followed by 0.4 leaves one entry at 0.4.
          if (r.m_hitFraction < h.fraction) h = {cs, r.m_hitFraction, n};
          return m_closestHitFraction;
        }
      hits->push_back({cs, r.m_hitFraction, n});
      return m_closestHitFraction;
    }
    // The fraction starts at 1, so `!best` is what lets in a first hit at the very end of the ray.
    if (r.m_hitFraction < m_closestHitFraction || !best) {
      m_closestHitFraction = r.m_hitFraction;
      best = cs;
      normal = n;
    }
    return m_closestHitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  int mask = Physics::kAllLayers;
  bool triggers = true;
  const btCollisionObject* self = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return detail::QueryCandidate(proxy, nullptr,
                                  [this](const ColliderState& cs, const BodyState&) {
                                    return CollisionFilter::QueryAccepts(cs, mask, triggers);
                                  });
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points that are close but still apart, with a positive distance. Exact
    // touching, at 0, counts as overlap.
    if (cp.getDistance() > 0) return 0;
    // The query sphere can be on either side of the pair.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
    // MakeShape stores the ColliderState on the collider's own shape, so a compound's child leads
    // straight to its collider.
    auto* cs = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
    if (!cs || !CollisionFilter::QueryAccepts(*cs, mask, triggers)) return 0;
    // One collider can yield several contact points but is listed once.
    if (std::find(out->begin(), out->end(), cs->collider) == out->end())
      out->push_back(cs->collider);
    return 0;
  }
};

void FillHit(RaycastHit& out, ColliderState& cs, const Vector3& origin, const Vector3& dir,
             float distance, const btVector3& normal) {
  out.point = origin + dir * distance;
  // A zero normal is passed through, as normalizing it would divide by zero.
  out.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
  out.distance = distance;
  out.collider = cs.collider;
  out.rigidbody = cs.rigidbody;
  out.transform = &cs.collider->transform();
}

// The negated test also catches NaN, so NaN and -1 both become 0, which callers treat as nothing
// to cast. Infinity becomes kMaxQueryDistance, keeping the ray's end point finite.
float ClampDistance(float d) {
  if (!(d >= 0)) return 0;
  return std::min(d, Physics::kMaxQueryDistance);
}

}  // namespace

PhysicsQueries::PhysicsQueries(btDiscreteDynamicsWorld& dynamics, PhysicsSync& sync)
    : dynamics_(dynamics), sync_(sync) {
  queryObject_.setCollisionShape(&querySphere_);
}

bool PhysicsQueries::WantsTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && hitTriggers_);
}

bool PhysicsQueries::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
  Vector3 dir = direction.normalized();
  float length = ClampDistance(maxDistance);
  if (dir == Vector3{} || length <= 0) return false;
  sync_.SyncForQuery();
  RayCallback cb;
  cb.mask = layerMask;
  cb.triggers = WantsTriggers(q);
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * length);
  dynamics_.rayTest(cb.from, cb.to, cb);
  if (!cb.best) return false;
  // With a length of 20, a fraction of 0.25 gives a distance of 5.
  if (hit) FillHit(*hit, *cb.best, origin, dir, cb.m_closestHitFraction * length, cb.normal);
  return true;
}

void PhysicsQueries::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                int layerMask, QueryTriggerInteraction q,
                                std::vector<RaycastHit>& out) {
  // Cleared before the input checks, so a rejected ray leaves no old hits behind.
  out.clear();
  Vector3 dir = direction.normalized();
  float length = ClampDistance(maxDistance);
  if (dir == Vector3{} || length <= 0) return;
  sync_.SyncForQuery();
  std::vector<RayCallback::Hit> hits;
  RayCallback cb;
  cb.mask = layerMask;
  cb.triggers = WantsTriggers(q);
  cb.all = true;
  cb.hits = &hits;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * length);
  dynamics_.rayTest(cb.from, cb.to, cb);
  // Bullet reports hits in no useful order; callers get them nearest first.
  std::sort(hits.begin(), hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
    return a.fraction < b.fraction;
  });
  out.resize(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i)
    FillHit(out[i], *hits[i].cs, origin, dir, hits[i].fraction * length, hits[i].normal);
}

bool PhysicsQueries::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                RaycastHit* hit, float maxDistance, int layerMask,
                                QueryTriggerInteraction q) {
  Vector3 dir = direction.normalized();
  float length = ClampDistance(maxDistance);
  if (dir == Vector3{} || length <= 0 || !(radius > 0)) return false;
  sync_.SyncForQuery();
  const bool triggers = WantsTriggers(q);
  auto accept = [layerMask, triggers](const ColliderState& cs, const BodyState&) {
    return CollisionFilter::QueryAccepts(cs, layerMask, triggers);
  };
  detail::SweepCallback<decltype(accept)> cb(accept);
  cb.dir = ToBt(dir);
  btSphereShape sphere(radius);
  btTransform from = Pose(origin, Quaternion::identity());
  btTransform to = Pose(origin + dir * length, Quaternion::identity());
  dynamics_.convexSweepTest(&sphere, from, to, cb);
  // A sweep whose best hit is at its very start counts as no hit.
  if (!cb.best || cb.m_closestHitFraction <= 0) return false;
  if (hit) {
    float d = cb.m_closestHitFraction * length;
    FillHit(*hit, *cb.best, origin, dir, d, cb.normal);
    // FillHit puts the point at the sphere's centre on impact, so the contact point replaces it. A
    // sphere of radius 1 moving straight at a wall 10 away has distance 9 but its point at 10.
    hit->point = FromBt(cb.point);
  }
  return true;
}

int PhysicsQueries::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                  QueryTriggerInteraction q, std::vector<Collider*>& out) {
  out.clear();
  if (!(radius >= 0)) return 0;
  sync_.SyncForQuery();
  // Unlike SphereCast, a zero radius is accepted and raised to kMinExtent; negative and NaN radii
  // were turned away above.
  querySphere_.setUnscaledRadius(std::max(radius, kMinExtent));
  queryObject_.setWorldTransform(Pose(center, Quaternion::identity()));
  OverlapCallback cb;
  cb.mask = layerMask;
  cb.triggers = WantsTriggers(q);
  cb.self = &queryObject_;
  cb.out = &out;
  // contactTest takes an object that was never added to the world, so the query sphere stays
  // invisible to the simulation and to other queries.
  dynamics_.contactTest(&queryObject_, cb);
  return static_cast<int>(out.size());
}

}  // namespace dt
