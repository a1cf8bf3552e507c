#pragma once
// A level's parking place for the player's own vehicle: when the level activates it, the
// vehicle chosen in vehicle selection (1, 2 or 3) is brought here, parked and shown. Until
// the level's `goal` is done the vehicle is a goal itself: its minimap marker points to it
// from any distance and its sign shows above it. With a `call`, the player can summon it to
// his side from afar: the stand hands the call its vehicle and shows the call's button.
#include <vector>

#include "platform/core/Reflection.h"

class CarAndBikeSpawn;
class Objective;
namespace dt {
class MinimapMarker;
}

class VehicleStand : public dt::Behaviour {
 public:
  // The player's vehicles in vehicle-number order.
  std::vector<dt::Ref<dt::GameObject>> vehicles;
  dt::Ref<Objective> goal;             // what the vehicle is for; optional
  dt::Ref<CarAndBikeSpawn> call;       // the player's summons; optional
  dt::Ref<dt::GameObject> callButton;  // shown once the call has a car to bring

  static void Describe(dt::Meta<VehicleStand>& m);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  dt::Ref<dt::MinimapMarker> pointing_;  // the brought vehicle's marker while it points
};
