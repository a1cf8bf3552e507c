/*
 * Hands the collision code a plane spec carrying only the centre; other ShapeSpec members keep
 * their defaults.
 */
#include "platform/physics/PlaneCollider.h"

namespace dt {

ShapeSpec PlaneCollider::shape() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Plane;
  s.center = center;
  return s;
}

void PlaneCollider::Describe(Meta<PlaneCollider>& m) {
  m.inherit<Collider>();
}

REGISTER_COMPONENT(PlaneCollider);

}  // namespace dt
