/*
 * Runs one world's Bullet simulation and hands each public call to the part that owns the job:
 * component sync, contact callbacks, queries or controller sweeps. A fixed step pushes component
 * changes in, advances Bullet once, copies poses out and then lets the contacts act on the result.
 * Body calls reach Bullet through the component's state_ pointer, which may be null, so nearly all
 * of them test it first. A change to who may collide goes to the filter first, and the affected
 * objects then have their pairs made again.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CollisionFilter.h"
#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/ControllerCollision.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/PhysicsSync.h"

namespace dt {

using detail::BodyState;
using detail::ColliderState;

// Bullet's world and the parts working on it: the sync with the components, the contact
// callbacks, the queries and the controllers' sweeps. Declared after the simulation, they
// go before it.
struct PhysicsWorld::Impl {
  // Members are built in the order they are declared below, so each reference passed on here (sync
  // takes dynamics, queries take sync, controllers take filter) is to an object that already
  // exists. Keep that order when adding a part.
  explicit Impl(World& w)
      : world(w),
        dispatcher(&config),
        dynamics(&dispatcher, &broadphase, &solver, &config),
        sync(dynamics, broadphase, w.time()),
        contacts(dispatcher),
        queries(dynamics, sync),
        controllers(dynamics, filter) {
    // The pair cache keeps a raw pointer to the filter. The filter is declared before sync and so
    // outlives it, which keeps the pointer good while sync's destructor takes the objects out.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounding boxes of active objects only, which spares resting ones
    // the work. A static or sleeping object that is moved by hand needs its box updated
    // explicitly.
    dynamics.setForceUpdateAllAabbs(false);
  }

  void Step(float dt) {
    sync.SyncAll();
    // With 0 substeps Bullet takes a single step of exactly dt. Its default would cut time into
    // 1/60 s pieces: a dt of 0.02 would simulate about 0.0167 and carry 0.0033 over to the next
    // call.
    dynamics.stepSimulation(dt, 0);
    sync.WriteBack();
    // Comes after the write-back so that callbacks find this step's poses in the transforms.
    contacts.Step();
  }

  void RemoveCollider(Collider& c, bool quiet) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    // Contacts and ignore settings are ended while the state is still in sync's list, since both
    // calls work on it. During a scene unload each removal is quiet, whatever the caller passed.
    contacts.EndContacts(*cs, quiet || unloading);
    filter.Forget(*cs, sync.colliders());
    sync.RemoveCollider(*cs);
    // Sent last, so handlers run against a world the collider has already left.
    contacts.SendPendingExits();
  }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  CollisionFilter filter;
  PhysicsSync sync;
  ContactDispatcher contacts;
  PhysicsQueries queries;
  ControllerCollision controllers;
  bool unloading = false;
};

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  impl_->Step(dt);
}

bool PhysicsWorld::queriesHitTriggers() const {
  return impl_->queries.hitTriggers();
}
void PhysicsWorld::SetQueriesHitTriggers(bool value) {
  impl_->queries.SetHitTriggers(value);
}

void PhysicsWorld::OnSceneUnload() {
  // The objects go without contact callbacks: nothing of the old scene should react.
  impl_->unloading = true;
  impl_->contacts.Clear();
}

void PhysicsWorld::OnSceneLoaded() {
  impl_->unloading = false;
}

Vector3 PhysicsWorld::gravity() const {
  return FromBt(impl_->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->dynamics.setGravity(ToBt(g));
  // A sleeping body would stay where it rests under the new gravity, so the dynamic ones are
  // woken.
  for (auto& b : impl_->sync.bodies())
    if (b->dynamic()) b->rigid->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  // The flag is inverted because the filter records which layers collide, not which are ignored. A
  // false result ends the call without remaking any pairs.
  if (!impl_->filter.SetLayersCollide(a, b, !ignore)) return;
  // Pairs are filtered when they form: rebuild the proxies of both layers.
  auto refresh = [&](BodyState& body) {
    int l = body.layer();
    if (l == a || l == b) impl_->sync.RefreshPairs(body);
  };
  // Standalone colliders hold their object in own, while those that are parts of a rigid body are
  // reached through bodies().
  for (auto& cs : impl_->sync.colliders())
    if (cs->own) refresh(*cs->own);
  for (auto& body : impl_->sync.bodies()) refresh(*body);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // Layers out of range count as not ignored, and unlike the setter this logs nothing.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->filter.LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  // Only colliders in the world can ignore each other; the setting ends when one leaves.
  if (!impl_->filter.SetIgnored(a, b, ignore)) return;
  // A successful SetIgnored means both colliders have state, so state_ is read untested. The body
  // pointer can still be null.
  for (ColliderState* cs : {a.state_, b.state_})
    if (cs->body) impl_->sync.RefreshPairs(*cs->body);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return impl_->filter.Ignored(a, b);
}

void PhysicsWorld::SyncTransforms() {
  impl_->sync.SyncAll(true);
}

// The query part also holds sync, so transforms moved since the last step can be pushed before the
// first query of a frame.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return impl_->queries.Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction q,
                              std::vector<RaycastHit>& out) {
  impl_->queries.RaycastAll(origin, direction, maxDistance, layerMask, q, out);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit* hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction q) {
  return impl_->queries.SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                QueryTriggerInteraction q, std::vector<Collider*>& out) {
  return impl_->queries.OverlapSphere(center, radius, layerMask, q, out);
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->sync.bodies().size());
}
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->sync.colliders().size());
}
int PhysicsWorld::syncVisitCount() const {
  return impl_->sync.visits();
}
int PhysicsWorld::activePairCount() const {
  return impl_->contacts.activePairCount();
}

void PhysicsWorld::AddCollider(Collider& c) {
  impl_->sync.AddCollider(c);
}
void PhysicsWorld::RemoveCollider(Collider& c, bool quiet) {
  impl_->RemoveCollider(c, quiet);
}
void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
  impl_->sync.AddRigidbody(rb);
}
void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
  impl_->sync.RemoveRigidbody(rb);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  // Without a state the answer is the velocity kept for when the body joins.
  return rb.state_ ? FromBt(rb.state_->rigid->getLinearVelocity()) : rb.pendingVelocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  if (!rb.state_ || rb.state_->kinematic) return;
  rb.state_->rigid->setLinearVelocity(ToBt(v));
  // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not moved by
  // the step.
  rb.state_->rigid->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  return rb.state_ ? FromBt(rb.state_->rigid->getAngularVelocity()) : rb.pendingAngularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
  if (!rb.state_ || rb.state_->kinematic) return;
  rb.state_->rigid->setAngularVelocity(ToBt(w));
  rb.state_->rigid->activate(true);
}

// Needs a body that has its state: there is no fallback here or in BodyRotation, so the caller
// must check first.
Vector3 PhysicsWorld::BodyPosition(const Rigidbody& rb) const {
  return FromBt(rb.state_->rigid->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& rb) const {
  return FromBt(rb.state_->rigid->getWorldTransform().getRotation());
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vector3& force, bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  // An impulse changes velocity at once, while a force is summed up and spent by the next step.
  // For mass 2, an impulse of 10 adds 5 to the speed, but a force of 10 over a 0.02 s step adds
  // 0.1.
  if (impulse)
    body.applyCentralImpulse(ToBt(force));
  else
    body.applyCentralForce(ToBt(force));
  body.activate(true);
}

void PhysicsWorld::ApplyForceAt(Rigidbody& rb, const Vector3& force, const Vector3& point,
                                bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  // Bullet wants the offset from the centre of mass in world axes, not the point itself. With the
  // centre at (1, 1, 0) and the point at (3, 1, 0), rel is (2, 0, 0), and a force of (0, 5, 0)
  // gives a torque of (0, 0, 10).
  btVector3 rel = ToBt(point) - body.getCenterOfMassPosition();
  if (impulse)
    body.applyImpulse(ToBt(force), rel);
  else
    body.applyForce(ToBt(force), rel);
  body.activate(true);
}

void PhysicsWorld::ApplyTorque(Rigidbody& rb, const Vector3& torque, bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  if (impulse)
    body.applyTorqueImpulse(ToBt(torque));
  else
    body.applyTorque(ToBt(torque));
  body.activate(true);
}

Vector3 PhysicsWorld::InertiaTimes(const Rigidbody& rb, const Vector3& v) const {
  if (!rb.state_) return v;
  const btMatrix3x3& inv = rb.state_->rigid->getInvInertiaTensorWorld();
  // Bullet stores the inverse tensor, so it is inverted back. A body that cannot be spun has a
  // zero inverse with no way back, and gets zero torque. With moments of 2 on each axis the
  // inverse has 0.5 on its diagonal and determinant 0.125, and v = (0, 3, 0) gives (0, 6, 0).
  if (std::fabs(inv.determinant()) < 1e-12f) return {};
  return FromBt(inv.inverse() * ToBt(v));
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
  return impl_->dynamics;
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
  // A state can exist while its body is out of the simulation, hence the second test.
  return rb.state_ && rb.state_->inWorld ? rb.state_->rigid : nullptr;
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  return rb.state_ && rb.state_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleeping) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  if (sleeping) {
    // Bullet would keep the velocities through sleep, and the body would carry on with them once
    // woken.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
  } else {
    body.activate(true);
  }
}

// This, ControllerSurface and Depenetrate take the controller as const and only report an answer.
// The caller applies the outcome with PlaceController.
bool PhysicsWorld::SweepController(const CharacterController& cc, const Vector3& from,
                                   const Vector3& to, SweepHit* hit) {
  return impl_->controllers.SweepController(cc, from, to, hit);
}

bool PhysicsWorld::ControllerSurface(const CharacterController& cc, const Vector3& from,
                                     const Vector3& to, Vector3* normal) {
  return impl_->controllers.ControllerSurface(cc, from, to, normal);
}

Vector3 PhysicsWorld::Depenetrate(const CharacterController& cc, const Vector3& center) {
  return impl_->controllers.Depenetrate(cc, center);
}

void PhysicsWorld::PlaceController(CharacterController& cc, const Vector3& center) {
  impl_->controllers.PlaceController(cc, center);
}

}  // namespace dt
