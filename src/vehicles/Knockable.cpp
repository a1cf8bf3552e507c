#include "vehicles/Knockable.h"

#include "platform/physics/Rigidbody.h"

namespace {
constexpr float kLift = 1.5f;  // metres per second upwards: the foot leaves the kerb
constexpr float kTip = 2.5f;   // radians per second about the axis across the blow
}  // namespace

void Knockable::Describe(dt::Meta<Knockable>& m) {
  m.field("mass", &Knockable::mass);
  m.field("knockSpeed", &Knockable::knockSpeed);
}

bool Knockable::Struck(const dt::Vector3& velocity) {
  dt::Vector3 flat{velocity.x, 0, velocity.z};
  if (knocked_ || flat.magnitude() < knockSpeed) return false;
  knocked_ = true;
  // Static scenery until now (the navigation bake knows it so): a body from the blow on.
  dt::Rigidbody* body = gameObject().GetComponent<dt::Rigidbody>();
  if (!body) body = &gameObject().AddComponent<dt::Rigidbody>();
  body->mass = mass;
  body->isKinematic = false;
  body->SetVelocity(flat + dt::Vector3{0, kLift, 0});
  body->SetAngularVelocity(dt::Vector3::Cross(dt::Vector3::up(), flat.normalized()) * kTip);
  return true;
}

REGISTER_COMPONENT(Knockable);
