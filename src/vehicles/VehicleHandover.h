#pragma once
// What getting into and out of a vehicle shares between cars (VehicleExit) and bikes
// (BikeExit): the scene's pieces handed between walking and driving, the player's rig
// carried in the seat, the traffic spawner and the minimap that follow whoever moves, the
// vehicle's own marker, the exit button, and the finish point the vehicle reaches. Each
// vehicle kind adds its camera, its controller and the order of its hand-over.
#include <vector>

#include "platform/core/Reflection.h"
#include "state/Objective.h"

namespace dt {
class Collider;
class Image;
class Minimap;
struct Collision;
}  // namespace dt

class VehicleHandover : public dt::Behaviour {
 public:
  dt::Ref<dt::Image> Crosshire;
  dt::Ref<dt::GameObject> player;  // run-time: handed over by the last "Act"
  dt::Ref<dt::GameObject> cardoor, bikeenter;
  bool opened = false;  // run-time: the player is in (or on) this vehicle
  bool temp = false;    // run-time: the get-in guard is running
  float waitTime = 1;
  dt::Ref<dt::GameObject> PlayerCamera;
  dt::Ref<dt::GameObject> VehcileControls;
  dt::Ref<dt::GameObject> HumanControls;
  dt::Ref<dt::GameObject> Vehicle;
  std::vector<dt::Ref<dt::GameObject>> characters;
  dt::Ref<dt::GameObject> TrafficSpawn;
  dt::Ref<dt::Minimap> map;
  dt::Ref<dt::GameObject> SpriteObject;
  dt::Ref<dt::GameObject> Carsound, walksound;
  float exitSide = 2.1f;  // from the centre line to where the driver steps out

  void Update() override;
  void OnCollisionEnter(const dt::Collision& c) override;
  void OnTriggerEnter(dt::Collider& other) override;

  void Act(dt::GameObject* fpsplayer);
  virtual void GetIn() = 0;
  virtual void GetOut() = 0;

 protected:
  // The scene fields and messages both kinds read from their data.
  template <class T>
  static void DescribeShared(dt::Meta<T>& m);

  // Whether this frame released the kind's exit button.
  virtual bool ExitReleased() const = 0;
  // The way a finish point reached by this vehicle counts.
  virtual Objective::Way Way() const = 0;

  static void SetActive(const dt::Ref<dt::GameObject>& go, bool on);
  // The walking or the engine sound, whichever goes with being inside.
  void SwapSounds(bool inside);
  // The vehicle's controls or the walking ones.
  void HandControlsTo(bool vehicle);
  // Moves the traffic spawner under `parent` at its origin.
  void CarrySpawner(dt::GameObject* parent);
  // The player's camera is back, with the traffic spawner under its rig.
  void PlayerCameraBack();
  // Getting in: the minimap follows the vehicle, its own marker goes, and the player's rig
  // rides in the seat, wherever he stood, with the player hidden.
  void TakePlayerIn();
  // Getting out: the minimap follows the player again, the marker comes back, and the rig
  // stands beside the vehicle (`exitSide` out), the player shown.
  void LetPlayerOut();
  // The tail of every exit: door and get-in buttons hidden, the crosshair back.
  void ClearExitButtons();

 private:
  dt::Sequence ActSequence();
  void SetMarkerShown(bool shown);

  dt::Ref<dt::Transform> carried_;      // what rides along: the player's rig
  dt::Ref<dt::GameObject> finishedAt_;  // the finish point this vehicle has counted
};

template <class T>
void VehicleHandover::DescribeShared(dt::Meta<T>& m) {
  m.field("Crosshire", &VehicleHandover::Crosshire);
  m.field("cardoor", &VehicleHandover::cardoor);
  m.field("bikeenter", &VehicleHandover::bikeenter);
  m.field("waitTime", &VehicleHandover::waitTime);
  m.field("PlayerCamera", &VehicleHandover::PlayerCamera);
  m.field("VehcileControls", &VehicleHandover::VehcileControls);
  m.field("HumanControls", &VehicleHandover::HumanControls);
  m.field("Vehicle", &VehicleHandover::Vehicle);
  m.field("characters", &VehicleHandover::characters);
  m.field("TrafficSpawn", &VehicleHandover::TrafficSpawn);
  m.field("map", &VehicleHandover::map);
  m.field("SpriteObject", &VehicleHandover::SpriteObject);
  m.field("Carsound", &VehicleHandover::Carsound);
  m.field("walksound", &VehicleHandover::walksound);
  m.field("exitSide", &VehicleHandover::exitSide);
  m.message("Act", &VehicleHandover::Act);
  m.method("GetIn", &VehicleHandover::GetIn);
  m.method("GetOut", &VehicleHandover::GetOut);
}
