#pragma once
// On every drivable car: the hand-over between walking and driving. "Act" (from
// VehicleEnter) hides the player inside the car and hands the camera, controls, sounds,
// minimap and traffic spawner to the car; the exit button gives them back. The car also
// runs over civilians and reaches finish points by itself.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Collider;
class Image;
class Minimap;
struct Collision;
}  // namespace dt

class VehicleExit : public dt::Behaviour {
 public:
  dt::Ref<dt::Image> Crosshire;
  dt::Ref<dt::GameObject> carCamera;
  dt::Ref<dt::GameObject> player;     // run-time: handed over by the last "Act"
  dt::Ref<dt::GameObject> dashboard;  // run-time: the scene's dashboard, if any
  dt::Ref<dt::GameObject> cardoor, bikeenter;
  bool opened = false;  // run-time: the player is in this car
  float waitTime = 1;
  bool temp = false;  // run-time: the get-in guard is running
  dt::Ref<dt::GameObject> PlayerCamera;
  dt::Ref<dt::GameObject> MainCamera;
  dt::Ref<dt::GameObject> VehcileControls;
  dt::Ref<dt::GameObject> HumanControls;
  dt::Ref<dt::GameObject> Vehicle;
  std::vector<dt::Ref<dt::GameObject>> characters;
  dt::Ref<dt::GameObject> TrafficSpawn;
  dt::Ref<dt::Minimap> map;
  dt::Ref<dt::GameObject> SpriteObject;
  bool Objective = false;
  dt::Ref<dt::GameObject> Carsound, walksound;
  float exitSide = 2.1f;  // from the car's centre line to where the driver steps out

  static void Describe(dt::Meta<VehicleExit>& m);

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const dt::Collision& c) override;
  void OnTriggerEnter(dt::Collider& other) override;

  void Act(dt::GameObject* fpsplayer);
  void GetIn();
  void GetOut();

 private:
  dt::Sequence ActSequence();
  dt::Sequence In();
  dt::Sequence Out();
  dt::Sequence DisableDashboard();
  // The camera, listener, chase part and switcher of carCamera (each may be missing).
  void SetCarCameraOn(bool on);
  void SetMarkerShown(bool shown);
  void FindDashboard();
  static void SetActive(const dt::Ref<dt::GameObject>& go, bool on);
  // Moves the traffic spawner under `parent` at its origin.
  void CarrySpawner(dt::GameObject* parent);

  dt::Ref<dt::Transform> carried_;      // what rides in the car: the player's rig
  dt::Ref<dt::GameObject> finishedAt_;  // the finish point this car has counted
};
