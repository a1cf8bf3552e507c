/*
 * Passes the local centre and the unscaled radius to the collision code, and registers the radius
 * on top of Collider's description.
 */
#include "platform/physics/SphereCollider.h"

namespace dt {

ShapeSpec SphereCollider::shape() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::Describe(Meta<SphereCollider>& m) {
  m.inherit<Collider>();
  m.field("radius", &SphereCollider::radius);
}

REGISTER_COMPONENT(SphereCollider);

}  // namespace dt
