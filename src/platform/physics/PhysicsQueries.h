/*
 * Keeps references to the Bullet world and its sync, so both must outlive this object. Overlap
 * queries reuse one member sphere and object, changing them on each call, so they must not run
 * concurrently on one instance.
 */
#pragma once
// The physics world's scene queries (ray casts, sphere casts, sphere overlaps), each
// preceded by the once-a-frame sync that puts moved colliders where they are now.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace dt {

class Collider;
class PhysicsSync;

class PhysicsQueries {
 public:
  PhysicsQueries(btDiscreteDynamicsWorld& dynamics, PhysicsSync& sync);
  // queryObject_ points at this instance's own querySphere_; a member-wise copy would still point
  // into the source object.
  PhysicsQueries(const PhysicsQueries&) = delete;
  PhysicsQueries& operator=(const PhysicsQueries&) = delete;

  bool hitTriggers() const { return hitTriggers_; }
  void SetHitTriggers(bool value) { hitTriggers_ = value; }

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, QueryTriggerInteraction q);
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction q, std::vector<RaycastHit>& out);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction q);
  int OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
                    std::vector<Collider*>& out);

 private:
  bool WantsTriggers(QueryTriggerInteraction q) const;

  btDiscreteDynamicsWorld& dynamics_;
  PhysicsSync& sync_;
  // Consulted only when a query passes UseGlobal; an explicit choice in the call overrides it.
  bool hitTriggers_ = true;
  btSphereShape querySphere_{1.0f};
  btCollisionObject queryObject_;
};

}  // namespace dt
