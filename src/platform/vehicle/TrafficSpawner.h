#pragma once
// The traffic package's spawner: keeps the street cars around where it is (it rides on the
// active camera). A car that has driven farther off than `radius` is brought back onto its
// own lane, `spawnDistance` short of the point nearest the spawner, so it comes driving
// towards the player; only onto a clear spot. One car is looked at per fixed step.
// A car on a street network goes instead onto a lane about `spawnDistance` off that heads
// this way; so does one that has stood still for `standingLimit` seconds out of sight
// (behind a parked car or a wreck), so no queue stays stuck for good.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {

class Collider;
class ComputerDriver;

class TrafficSpawner : public Behaviour {
 public:
  // --- scene data ---
  std::vector<Ref<ComputerDriver>> cars;
  float radius = 170;
  float spawnDistance = 80;
  float clearance = 6;
  float standingLimit = 20;
  // Where the spawner rides until a vehicle hand-over moves it (the on-foot camera).
  Ref<Transform> home;

  static void Describe(Meta<TrafficSpawner>& m);

  // Cars brought back so far (tests, the bench).
  int relocations() const { return relocations_; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  bool Relocate(ComputerDriver& car);
  bool RelocateOnNetwork(ComputerDriver& car);
  bool Clear(const Vector3& spot, const ComputerDriver& car);

  std::vector<Collider*> overlaps_;
  std::vector<float> starts_;  // lane length before each waypoint
  std::size_t next_ = 0;
  int scan_ = 0;  // where the search for a network lane starts: turns, so cars spread
  int relocations_ = 0;
};

}  // namespace dt
