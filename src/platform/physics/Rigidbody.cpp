/*
 * Forwards velocity, pose, force and sleep calls to the PhysicsWorld of the body's world, with
 * state_ as the switch: non-null means the simulation holds the body. Without it, velocities go to
 * and come from the pending fields, poses come from the Transform, and forces and sleep requests
 * are dropped. Nothing here assigns state_, so each call that needs the simulation must test it
 * first. The relative and explosion variants reduce to AddForce or AddTorque in world axes.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace dt {

namespace {
// May give null, which the destructor and OnDisable check for; the other callers dereference the
// result only once state_ is known to be set.
PhysicsWorld* PhysicsOf(const Component& c) {
  return c.gameObject().world().FindSystem<PhysicsWorld>();
}
}  // namespace

Rigidbody::~Rigidbody() {
  // Covers a body destroyed while still registered, so the simulation is not left holding a dead
  // component.
  if (state_)
    if (PhysicsWorld* p = PhysicsOf(*this)) p->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
  gameObject().world().System<PhysicsWorld>().AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* p = PhysicsOf(*this)) p->RemoveRigidbody(*this);
}

Vector3 Rigidbody::LinearFactor() const {
  using namespace RigidbodyConstraints;
  // Example: constraints = FreezePositionY (4) gives (1, 0, 1).
  return {constraints & FreezePositionX ? 0.0f : 1.0f, constraints & FreezePositionY ? 0.0f : 1.0f,
          constraints & FreezePositionZ ? 0.0f : 1.0f};
}

Vector3 Rigidbody::AngularFactor() const {
  using namespace RigidbodyConstraints;
  // freezeRotation adds all three rotation bits to the mask; turning it off does not release axes
  // frozen through constraints.
  const int c = constraints | (freezeRotation ? FreezeRotation : 0);
  return {c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f,
          c & FreezeRotationZ ? 0.0f : 1.0f};
}

Vector3 Rigidbody::velocity() const {
  if (state_) return PhysicsOf(*this)->BodyVelocity(*this);
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (state_)
    PhysicsOf(*this)->SetBodyVelocity(*this, v);
  else
    pendingVelocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
  if (state_) return PhysicsOf(*this)->BodyAngularVelocity(*this);
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (state_)
    PhysicsOf(*this)->SetBodyAngularVelocity(*this, w);
  else
    pendingAngularVelocity_ = w;
}

Vector3 Rigidbody::position() const {
  return state_ ? PhysicsOf(*this)->BodyPosition(*this) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return state_ ? PhysicsOf(*this)->BodyRotation(*this) : transform().rotation();
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Adds the spin's share, w x r, to the linear velocity: a spin of (0, 2, 0) at a point 3 units
  // along +x adds (0, 0, -6).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - position());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // The push is lost here, not queued the way a velocity set outside the simulation is.
  if (!state_ || isKinematic) return;
  PhysicsWorld& p = *PhysicsOf(*this);
  switch (mode) {
    case ForceMode::Force:
      p.ApplyForce(*this, force, false);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels the later division by it: 3 m/s² on a mass of 4 is applied
      // as a force of 12. The floor keeps a zero or negative mass from cancelling or reversing the
      // push.
      p.ApplyForce(*this, force * std::max(mass, 1e-4f), false);
      break;
    case ForceMode::Impulse:
      p.ApplyForce(*this, force, true);
      break;
    case ForceMode::VelocityChange:
      // Writes the velocity directly, so the frozen axes have to be masked here or they would pick
      // up speed.
      p.SetBodyVelocity(*this, velocity() + Vector3::Scale(force, LinearFactor()));
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!state_ || isKinematic) return;
  PhysicsWorld& p = *PhysicsOf(*this);
  switch (mode) {
    case ForceMode::Force:
      p.ApplyTorque(*this, torque, false);
      break;
    case ForceMode::Acceleration:
      // The rotational counterpart of scaling by mass: inertia differs per axis, so it takes the
      // body's inertia rather than one factor.
      p.ApplyTorque(*this, p.InertiaTimes(*this, torque), false);
      break;
    case ForceMode::Impulse:
      p.ApplyTorque(*this, torque, true);
      break;
    case ForceMode::VelocityChange:
      p.SetBodyAngularVelocity(*this, angularVelocity() + Vector3::Scale(torque, AngularFactor()));
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
  if (!state_ || isKinematic) return;
  PhysicsWorld& p = *PhysicsOf(*this);
  // Used by the two modes that must act the same on any mass. VelocityChange becomes an impulse of
  // mass times change instead of a direct velocity write as in AddForce, because a push off the
  // centre must be able to turn the body too.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      p.ApplyForceAt(*this, force, point, false);
      break;
    case ForceMode::Acceleration:
      p.ApplyForceAt(*this, force * m, point, false);
      break;
    case ForceMode::Impulse:
      p.ApplyForceAt(*this, force, point, true);
      break;
    case ForceMode::VelocityChange:
      p.ApplyForceAt(*this, force * m, point, true);
      break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& blast, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!state_ || isKinematic) return;
  const Vector3 com = worldCenterOfMass();
  const float distance = Vector3::Distance(com, blast);
  // Distance is measured to the real blast point, so upwardsModifier changes only the direction,
  // not the reach or strength. With radius 10, distance 4 and force 500 the falloff is 0.6 and the
  // push 300. The radius > 0 tests also keep the division from hitting zero.
  if (radius > 0 && distance > radius) return;
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // Lowering the blast tilts the push upwards: a body 1 unit to the side at the same height, with
  // a modifier of 1, gets (1, 1, 0), which is 45 degrees up.
  Vector3 dir = com - (blast - Vector3(0, upwardsModifier, 0));
  // A body right at the blast goes straight up.
  dir = dir.sqrMagnitude() > 1e-10f ? dir.normalized() : Vector3::up();
  AddForce(dir * (explosionForce * falloff), mode);
}

// Only records the target, so of several calls before a step the last one wins. The flag is needed
// because any position, the origin included, is a valid target.
void Rigidbody::MovePosition(const Vector3& p) {
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& r) {
  moveRotation_ = r.normalized();
  hasMoveRotation_ = true;
}

// A body outside the simulation reports false, so false does not prove that it is being simulated.
bool Rigidbody::IsSleeping() const {
  return state_ && PhysicsOf(*this)->BodySleeping(*this);
}

void Rigidbody::Sleep() {
  if (state_) PhysicsOf(*this)->SetBodySleeping(*this, true);
}

void Rigidbody::WakeUp() {
  if (state_) PhysicsOf(*this)->SetBodySleeping(*this, false);
}

void Rigidbody::Describe(Meta<Rigidbody>& m) {
  // Only the settings are registered; velocities, pending moves and state_ are runtime data and
  // stay out.
  m.field("mass", &Rigidbody::mass);
  m.field("drag", &Rigidbody::drag);
  m.field("angularDrag", &Rigidbody::angularDrag);
  m.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
  m.field("useGravity", &Rigidbody::useGravity);
  m.field("isKinematic", &Rigidbody::isKinematic);
  m.field("freezeRotation", &Rigidbody::freezeRotation);
  m.field("constraints", &Rigidbody::constraints);
}

REGISTER_COMPONENT(Rigidbody);

}  // namespace dt
