#pragma once
// The minimap package's view: stays above its target at a fixed height, turning with it if
// asked. The game hands the target over between the player and his vehicle.
#include "platform/core/Reflection.h"

namespace dt {

class Minimap : public Behaviour {
 public:
  Ref<Transform> target;
  float height = 100;
  bool rotateWithTarget = true;

  static void Describe(Meta<Minimap>& m);

  void SetTarget(Transform* t) { target = t; }
  void LateUpdate() override;
};

}  // namespace dt
