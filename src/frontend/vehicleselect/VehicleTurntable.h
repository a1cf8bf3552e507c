#pragma once
// The vehicle stand of the selection screen: shows the model of the vehicle being browsed
// and turns it about the vertical at a steady rate, in real time so a paused clock does not
// stop the show.
#include <vector>

#include "platform/core/GameObject.h"

class VehicleTurntable : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::GameObject>> vehicles;  // by vehicle number from 1
  float degreesPerSecond = 30;

  static void Describe(dt::Meta<VehicleTurntable>& m);

  void Update() override;

 private:
  int shown_ = 0;  // vehicle number on the stand, 0 before the first frame
};
