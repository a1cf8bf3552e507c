#pragma once
// The physics of one World, on Bullet: created on first use by world.System<PhysicsWorld>().
// Each fixed step it pushes moved transforms to the simulation, steps it, writes dynamic
// bodies back to their transforms, and then delivers the trigger and collision callbacks it
// collected (see README "Physics contacts"). The Physics class is the usual way in.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace dt {

class Collider;
class Rigidbody;
class CharacterController;

class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  void OnSceneUnload() override;
  void OnSceneLoaded() override;

  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool value);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreCollision(Collider& a, Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // Pushes every transform moved since the last sync to the simulation, and re-reads the
  // fields of every collider (a resting static collider's fields are otherwise read only
  // when it joins the world, moves, or changes layer or tag).
  void SyncTransforms();

  // --- queries (see Physics) ---
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, QueryTriggerInteraction q);
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction q, std::vector<RaycastHit>& out);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction q);
  int OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
                    std::vector<Collider*>& out);

  // Counters for tests and benchmarks.
  int bodyCount() const;
  int colliderCount() const;
  int activePairCount() const;
  // Colliders the last sync looked at: those that moved (or changed layer or tag), joined,
  // or are synced every step (controllers, parts of rigid bodies).
  int syncVisitCount() const;

  // --- used by the physics components ---
  void AddCollider(Collider& c);
  // Ends the collider's contacts; its trigger exits run at once unless `quiet`.
  void RemoveCollider(Collider& c, bool quiet = false);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);

  Vector3 BodyVelocity(const Rigidbody& rb) const;
  void SetBodyVelocity(Rigidbody& rb, const Vector3& v);
  Vector3 BodyAngularVelocity(const Rigidbody& rb) const;
  void SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w);
  Vector3 BodyPosition(const Rigidbody& rb) const;
  Quaternion BodyRotation(const Rigidbody& rb) const;
  // Force for the next step (impulse: at once), at a world point or the centre of mass.
  void ApplyForce(Rigidbody& rb, const Vector3& force, bool impulse);
  void ApplyForceAt(Rigidbody& rb, const Vector3& force, const Vector3& point, bool impulse);
  void ApplyTorque(Rigidbody& rb, const Vector3& torque, bool impulse);
  // World inertia tensor times `v` (angular acceleration to torque).
  Vector3 InertiaTimes(const Rigidbody& rb, const Vector3& v) const;
  bool BodySleeping(const Rigidbody& rb) const;
  void SetBodySleeping(Rigidbody& rb, bool sleeping);

  // Closest blocking collider met by the controller's capsule moved from one centre to
  // another; surfaces it moves away from are skipped.
  struct SweepHit {
    float distance = 0;
    Vector3 point{};
    Vector3 normal{};
    Collider* collider = nullptr;
  };
  bool SweepController(const CharacterController& cc, const Vector3& from, const Vector3& to,
                       SweepHit* hit);
  // The normal of the first surface the controller stands on along a short ray (for telling
  // a step's edge from a slope); false when nothing blocking is there.
  bool ControllerSurface(const CharacterController& cc, const Vector3& from, const Vector3& to,
                         Vector3* normal);
  // A centre near `center` where the capsule overlaps nothing solid (best effort).
  Vector3 Depenetrate(const CharacterController& cc, const Vector3& center);
  // Puts the controller's capsule at `center` after a move.
  void PlaceController(CharacterController& cc, const Vector3& center);

  // For engine packages that build on Bullet itself (the car's raycast vehicle): the
  // simulation, and the Bullet body of `rb` (null while it is out of the world). Actions
  // added to the simulation run inside each fixed step.
  btDiscreteDynamicsWorld& bulletWorld();
  btRigidBody* bulletBody(const Rigidbody& rb) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
