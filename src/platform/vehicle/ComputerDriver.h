#pragma once
// The car package's computer driver: drives the CarController on its object along its
// waypoints (a route, or a lane of the streets), slowing for bends, braking for whatever
// stands ahead (a car in front, cross traffic in a junction, a person) and stopping on
// request. At the end of its waypoints it loops, starts the lane again, or parks.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class CarController;
class Collider;

class ComputerDriver : public Behaviour {
 public:
  // --- scene data ---
  std::vector<Ref<Transform>> waypoints;
  bool loop = false;          // from the last waypoint on to the first
  bool restartAtEnd = false;  // from the last waypoint back to the first, in one jump
  float cruiseSpeed = 11;     // metres per second
  float cornerSpeed = 5;      // through a bend of 60 degrees or more
  float arriveDistance = 4;   // a waypoint counts as reached this close
  float lookAhead = 7;        // it steers for the point this far on along its way
  float sensorRange = 14;     // how far ahead it looks for obstacles
  float sensorRadius = 0.6f;
  float sensorHeight = 0.9f;  // above the car's origin: clear of the road when it pitches
  float stopGap = 3.5f;       // what it keeps between its nose and an obstacle
  float noseLength = 2.2f;    // from the car's origin to its front
  int sensorMask = -1;
  bool stopped = false;  // stops on request and waits
  int startAt = 0;       // the waypoint it first drives to

  static void Describe(Meta<ComputerDriver>& m);

  void Stop() { stopped = true; }
  void Go() { stopped = false; }
  int current() const { return current_; }
  void SetCurrent(int index) { current_ = index; }
  // Something stands ahead within the sensor range (last step).
  bool blocked() const { return blocked_; }
  // The end of a route that neither loops nor restarts was reached.
  bool arrived() const { return arrived_; }
  // Distance to the nearest obstacle ahead, or the sensor range.
  float clearAhead() const { return clear_; }

  void Awake() override { current_ = startAt; }
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Transform* Target();
  float Ahead(CarController& car, const Vector3& direction);

  Ref<CarController> car_;
  std::vector<Collider*> overlaps_;  // reused: the lane's start, checked while waiting
  int current_ = 0;
  bool blocked_ = false, arrived_ = false;
  float clear_ = 0;
};

}  // namespace dt
