#pragma once
// A cutscene move (a camera or a figure): while its object is active it travels from where the
// scene put it by `travel` (in its parent's space) over `duration` seconds of game time,
// easing in and out, and keeps facing `target` when one is set.
#include "platform/core/Reflection.h"

class CutsceneMove : public dt::Behaviour {
 public:
  dt::Vector3 travel;
  float duration = 5;
  dt::Ref<dt::Transform> target;

  static void Describe(dt::Meta<CutsceneMove>& m);

  void OnEnable() override;
  void LateUpdate() override;

 private:
  dt::Vector3 start_;
  float elapsed_ = 0;
};
