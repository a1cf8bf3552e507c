/*
 * Hands the box's local centre and unscaled edge lengths to physics as a ShapeSpec, and registers
 * the component.
 */
#include "platform/physics/BoxCollider.h"

namespace dt {

ShapeSpec BoxCollider::shape() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::Describe(Meta<BoxCollider>& m) {
  m.inherit<Collider>();
  m.field("size", &BoxCollider::size);
}

REGISTER_COMPONENT(BoxCollider);

}  // namespace dt
