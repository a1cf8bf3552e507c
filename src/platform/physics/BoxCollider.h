#pragma once
// A box collider: `size` edge lengths around `center`, in local space.
#include "platform/physics/Collider.h"

namespace dt {

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};

  ShapeSpec shape() const override;
  static void Describe(Meta<BoxCollider>& m);
};

}  // namespace dt
