#pragma once
// A simple pedestrian: walks straight ahead through his character controller and turns
// right a quarter turn whenever his feeler line (from child "start" to child "end") meets
// something.
#include "platform/core/Reflection.h"

namespace dt {
class CharacterController;
}

class PapulationScript : public dt::Behaviour {
 public:
  dt::Ref<dt::Transform> start;
  dt::Ref<dt::Transform> end;
  float moveSpeed = 5;

  static void Describe(dt::Meta<PapulationScript>& m);

  void Start() override;
  void Update() override;

 private:
  void Turn(float degrees);

  dt::Ref<dt::CharacterController> controller;
  dt::Ref<dt::Transform> myTransform;
  bool reportedFeelers_ = false;
};
