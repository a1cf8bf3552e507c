#pragma once
// The view of a dead player, on the camera the dead body carries: it drops from eye height
// to the ground and rolls over as the body falls, so the scene stays on screen until the
// level's failure panel comes up.
#include "platform/core/GameObject.h"

class DeadBodyView : public dt::Behaviour {
 public:
  // Local height the view ends at, seconds the fall takes, and the roll (degrees about the
  // view's forward axis) it ends with.
  float groundHeight = 0.3f;
  float fallTime = 1;
  float roll = 70;

  static void Describe(dt::Meta<DeadBodyView>& m);

  void Start() override;
  void Update() override;

 private:
  dt::Vector3 from_;
  dt::Quaternion fromRotation_;
  float elapsed_ = 0;
  bool down_ = false;
};
