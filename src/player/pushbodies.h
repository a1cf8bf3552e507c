#pragma once
// On the player beside the character controller: walking into a loose body pushes it.
#include "platform/core/GameObject.h"

class pushbodies : public dt::Behaviour {
 public:
  float pushPower = 2;

  static void Describe(dt::Meta<pushbodies>& m);

  void OnControllerColliderHit(const dt::ControllerColliderHit& hit) override;
};
