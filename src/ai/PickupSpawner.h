#pragma once
// Loot of a squad agent: at his death one pickup of the table drops where his body lies,
// a random one or the chosen one.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

class PickupSpawner : public dt::Behaviour {
 public:
  bool isRandom = true;
  int pickupIndex = 0;
  std::vector<const dt::Template*> pickups;

  static void Describe(dt::Meta<PickupSpawner>& m);

  void SpawnPickup();
};
