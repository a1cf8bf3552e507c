#pragma once
// On every rideable bike: the hand-over between walking and riding. "Act" (from
// VehicleEnter) fades the screen, shows the chosen character's rider on the bike and hands
// the bike camera, controls, sounds, minimap and traffic spawner to the bike; the exit
// button (or a crash that throws the rider, or the rider's death) gives them back. The bike
// also runs over civilians and reaches finish points by itself.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Collider;
class Image;
class Minimap;
struct Collision;
}  // namespace dt

class BikeExit : public dt::Behaviour {
 public:
  dt::Ref<dt::Image> Crosshire;
  dt::Ref<dt::GameObject> BikeRider;  // run-time: the chosen character's rider model
  dt::Ref<dt::GameObject> BikeCamera;
  dt::Ref<dt::GameObject> player;  // run-time: handed over by the last "Act"
  dt::Ref<dt::GameObject> cardoor, bikeenter;
  bool opened = false;  // run-time: the player rides this bike
  bool temp = false;    // run-time: the get-in guard is running
  float waitTime = 1;
  dt::Ref<dt::GameObject> PlayerCamera;
  dt::Ref<dt::GameObject> VehcileControls;
  dt::Ref<dt::GameObject> HumanControls;
  dt::Ref<dt::GameObject> Vehicle;
  std::vector<dt::Ref<dt::GameObject>> characters;
  std::vector<dt::Ref<dt::GameObject>> BikeCharacters;
  dt::Ref<dt::GameObject> TrafficSpawn;
  dt::Ref<dt::Minimap> map;
  dt::Ref<dt::GameObject> Carsound, walksound;
  dt::Ref<dt::GameObject> SpriteObject;
  float exitSide = 1.3f;  // from the bike's centre line to where the rider steps off

  static void Describe(dt::Meta<BikeExit>& m);

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const dt::Collision& c) override;
  void OnTriggerEnter(dt::Collider& other) override;

  void Act(dt::GameObject* fpsplayer);
  void GetIn();
  void GetOut();
  // From the bike controller: a crash threw the rider off.
  void RiderThrown();
  // Damage that reaches the bike while it is ridden goes to its rider.
  void HurtRider(float amount);

 private:
  dt::Sequence ActSequence();
  dt::Sequence In();
  dt::Sequence Out();
  // Leaves the bike at once (a crash, the rider's death): the exit without its wait.
  void ThrowOff();
  void SetListener(bool on);
  void SetMarkerShown(bool shown);
  void SetController(bool riding);
  static void SetActive(const dt::Ref<dt::GameObject>& go, bool on);
  void CarrySpawner(dt::GameObject* parent);

  dt::Ref<dt::Transform> carried_;      // what rides on the bike: the player's rig
  dt::Ref<dt::GameObject> finishedAt_;  // the finish point this bike has counted
  bool reportedRider_ = false;
};
