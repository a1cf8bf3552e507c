#pragma once
// A capsule collider: `height` is the total length along `direction` (0 x, 1 y, 2 z),
// hemispheres included; it never gets shorter than its diameter.
#include "platform/physics/Collider.h"

namespace dt {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ShapeSpec shape() const override;
  static void Describe(Meta<CapsuleCollider>& m);
};

}  // namespace dt
