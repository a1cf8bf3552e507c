#pragma once
// Scene queries and collision settings of the current world's physics (see PhysicsWorld).
// Every call may be made at any time from game code; queries see colliders as of the last
// fixed step, or of the last SyncTransforms() call, plus whatever moved through physics.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Ray.h"

namespace dt {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point{};
  Vector3 normal{};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
};

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kAllLayers = -1;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  // Longest ray the queries trace, for "infinite" distances.
  static constexpr float kMaxQueryDistance = 100000.0f;

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // Layers a and b (0..31) stop colliding (or collide again); contacts between them end.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // Two colliders stop colliding with each other, until one of them is disabled.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  // Pushes transforms moved since the last step to the simulation.
  static void SyncTransforms();

  // Closest hit along the ray within maxDistance. A ray that starts inside a collider does
  // not hit that collider.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr,
                      float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
  }
  // Every collider along the ray (its nearest hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
      int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Closest hit on the segment from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit = nullptr,
                       int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // A sphere of `radius` swept along the ray; colliders it overlaps at the start are skipped.
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit* hit = nullptr, float maxDistance = Mathf::Infinity,
                         int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider that touches or overlaps the sphere, each once, in no particular order.
  // The pointers are valid until the end of the frame.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& center, float radius, int layerMask = kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // The same into a caller-owned list (cleared first), without allocating once it has grown.
  static int OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::vector<Collider*>& results, int layerMask = kAllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace dt
