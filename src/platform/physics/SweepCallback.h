#pragma once
// The closest hit of a convex shape swept through the physics world, among the colliders
// `accept` lets through; surfaces the shape moves away from do not block. Used by the
// queries and the character controllers; for the physics sources only.
#include <btBulletDynamicsCommon.h>

#include <utility>

#include "platform/physics/BodyState.h"
#include "platform/physics/ColliderState.h"

namespace dt::detail {

// Closest convex sweep hit, filtered by a predicate on the collider.
template <class Accept>
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  Accept accept;
  const btCollisionObject* exclude = nullptr;
  btVector3 dir;
  ColliderState* best = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  explicit SweepCallback(Accept a) : accept(std::move(a)) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return QueryCandidate(proxy, exclude, accept);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = ResolveCollider(r.m_hitCollisionObject, child);
    if (!cs || !accept(*cs, *cs->body)) return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the shape moves away from (or merely grazes) do not block.
    if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction || !best) {
      m_closestHitFraction = r.m_hitFraction;
      best = cs;
      normal = n;
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
};

}  // namespace dt::detail
