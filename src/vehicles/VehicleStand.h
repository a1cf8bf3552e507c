#pragma once
// A level's parking place for the player's own vehicle: when the level activates it, the
// vehicle chosen in vehicle selection (1, 2 or 3) is brought here, parked and shown.
#include <vector>

#include "platform/core/Reflection.h"

class VehicleStand : public dt::Behaviour {
 public:
  // The player's vehicles in vehicle-number order.
  std::vector<dt::Ref<dt::GameObject>> vehicles;

  static void Describe(dt::Meta<VehicleStand>& m);

  void OnEnable() override;
};
