#pragma once
// Removes a short-lived effect object some seconds after it starts.
#include "platform/core/GameObject.h"

class waitAndDestroy : public dt::Behaviour {
 public:
  float waitTime = 5;

  static void Describe(dt::Meta<waitAndDestroy>& m);

  void Start() override;
};
