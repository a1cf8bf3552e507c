#pragma once
// On every rideable bike: the hand-over between walking and riding. "Act" (from
// VehicleEnter) fades the screen, shows the chosen character's rider on the bike and hands
// the bike camera, controls, sounds, minimap and traffic spawner to the bike; the exit
// button (or a crash that throws the rider, or the rider's death) gives them back. The bike
// also runs over civilians and reaches finish points by itself.
#include <vector>

#include "vehicles/VehicleHandover.h"

class BikeExit : public VehicleHandover {
 public:
  BikeExit() { exitSide = 1.3f; }  // the rider steps off close beside the bike

  dt::Ref<dt::GameObject> BikeRider;  // run-time: the chosen character's rider model
  dt::Ref<dt::GameObject> BikeCamera;
  std::vector<dt::Ref<dt::GameObject>> BikeCharacters;

  static void Describe(dt::Meta<BikeExit>& m);

  void Awake() override;

  void GetIn() override;
  void GetOut() override;
  // From the bike controller: a crash threw the rider off.
  void RiderThrown();
  // Damage that reaches the bike while it is ridden goes to its rider.
  void HurtRider(float amount);

 private:
  bool ExitReleased() const override;
  Objective::Way Way() const override { return Objective::Way::Bike; }

  dt::Sequence In();
  dt::Sequence Out();
  // Leaves the bike at once (a crash, the rider's death): the exit without its wait.
  void ThrowOff();
  void SetListener(bool on);
  void SetController(bool riding);

  bool reportedRider_ = false;
};
