#pragma once
// An endless static ground plane through `center`, facing the object's up axis. It never
// moves with a Rigidbody. Navigation builds cut it to the extent of the other geometry.
#include "platform/physics/Collider.h"

namespace dt {

class PlaneCollider : public Collider {
 public:
  ShapeSpec shape() const override;
  static void Describe(Meta<PlaneCollider>& m);
};

}  // namespace dt
