/*
 * Passes the capsule's local measurements to physics as a ShapeSpec, without applying scale or
 * raising height to the diameter here, and registers the component with its fields.
 */
#include "platform/physics/CapsuleCollider.h"

namespace dt {

ShapeSpec CapsuleCollider::shape() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Describe(Meta<CapsuleCollider>& m) {
  m.inherit<Collider>();
  m.field("radius", &CapsuleCollider::radius);
  m.field("height", &CapsuleCollider::height);
  m.field("direction", &CapsuleCollider::direction);
}

REGISTER_COMPONENT(CapsuleCollider);

}  // namespace dt
