#pragma once
// A sphere collider of `radius` around `center`; scale uses the largest axis.
#include "platform/physics/Collider.h"

namespace dt {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ShapeSpec shape() const override;
  static void Describe(Meta<SphereCollider>& m);
};

}  // namespace dt
