#pragma once
// Keeps a sign or marker turned towards the main camera, upright.
#include "platform/core/Reflection.h"

class CamLookAt : public dt::Behaviour {
 public:
  static void Describe(dt::Meta<CamLookAt>&) {}
  void Update() override;
};
