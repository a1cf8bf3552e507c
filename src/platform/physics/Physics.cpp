/*
 * Forwards the static calls to the PhysicsWorld of the current World. Setters create that system
 * on demand, while getters and queries only look it up and fall back to a default or to no hit, so
 * asking a question never starts physics. Results belong to whichever world is current at the time
 * of the call.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dt {

namespace {
// Settings create the physics of the current world; queries never need to.
PhysicsWorld* Current(bool create) {
  World* w = World::Current();
  if (!w) return nullptr;
  return create ? &w->System<PhysicsWorld>() : w->FindSystem<PhysicsWorld>();
}
}  // namespace

Vector3 Physics::gravity() {
  PhysicsWorld* p = Current(false);
  // The fallback equals the gravity a new PhysicsWorld starts with, so the answer does not change
  // when physics is created later.
  return p ? p->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* p = Current(true)) p->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* p = Current(false);
  // A new PhysicsWorld also starts with true here.
  return p ? p->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
  if (PhysicsWorld* p = Current(true)) p->SetQueriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* p = Current(true)) p->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* p = Current(false);
  return p && p->GetIgnoreLayerCollision(a, b);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (PhysicsWorld* p = Current(true)) p->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  PhysicsWorld* p = Current(false);
  return p && p->GetIgnoreCollision(a, b);
}

void Physics::SyncTransforms() {
  // Without a physics world there is nothing to push to, so none is created.
  if (PhysicsWorld* p = Current(false)) p->SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* p = Current(false);
  return p && p->Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (PhysicsWorld* p = Current(false))
    p->RaycastAll(origin, direction, maxDistance, layerMask, q, out);
  return out;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, int layerMask,
                       QueryTriggerInteraction q) {
  const Vector3 d = end - start;
  const float length = d.magnitude();
  // The direction is found by dividing by the length, so a segment of almost no length hits
  // nothing. From (0, 0, 0) to (0, 0, 4) the ray runs along (0, 0, 1) for at most 4.
  if (length < 1e-6f) return false;
  return Raycast(start, d / length, hit, length, layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit* hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction q) {
  PhysicsWorld* p = Current(false);
  return p && p->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, q);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::vector<Collider*>& results, int layerMask,
                                   QueryTriggerInteraction q) {
  // Cleared before the world is looked up, so the caller never reads results of an earlier query
  // when there is no world.
  results.clear();
  PhysicsWorld* p = Current(false);
  return p ? p->OverlapSphere(center, radius, layerMask, q, results) : 0;
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask,
                          QueryTriggerInteraction q) {
  // Kept from call to call, one list per thread, so repeated checks do not allocate once it has
  // grown. Its contents mean nothing after the count is taken.
  thread_local std::vector<Collider*> scratch;
  return OverlapSphereNonAlloc(center, radius, scratch, layerMask, q) > 0;
}

}  // namespace dt
