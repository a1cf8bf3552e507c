#pragma once
// On every drivable car: the hand-over between walking and driving. "Act" (from
// VehicleEnter) hides the player inside the car and hands the camera, controls, sounds,
// minimap and traffic spawner to the car; the exit button gives them back. The car also
// runs over civilians and reaches finish points by itself.
#include "vehicles/VehicleHandover.h"

class VehicleExit : public VehicleHandover {
 public:
  dt::Ref<dt::GameObject> carCamera;
  dt::Ref<dt::GameObject> dashboard;  // run-time: the scene's dashboard, if any
  dt::Ref<dt::GameObject> MainCamera;
  bool Objective = false;

  static void Describe(dt::Meta<VehicleExit>& m);

  void Awake() override;

  void GetIn() override;
  void GetOut() override;

 private:
  bool ExitReleased() const override;
  ::Objective::Way Way() const override { return ::Objective::Way::Car; }

  dt::Sequence In();
  dt::Sequence Out();
  dt::Sequence DisableDashboard();
  // The camera, listener, chase part and switcher of carCamera (each may be missing).
  void SetCarCameraOn(bool on);
  void FindDashboard();
};
