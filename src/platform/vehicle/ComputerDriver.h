#pragma once
// The car package's computer driver: drives the CarController on its object along its
// waypoints (a route, or a lane of the streets), slowing for bends, braking for whatever
// stands ahead (a car in front, cross traffic in a junction, a person) and stopping on
// request. At the end of its waypoints it loops, starts the lane again, or parks.
// Given a street network instead, it drives from lane to lane: it picks its way on at each
// junction, waits at the stop line until the network lets it into the box, turns through
// it and gives the box back once it is out on the far side.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class CarController;
class Collider;
class TrafficNetwork;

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
  // On a street network instead of waypoints: the lane it starts on, and its own draw of
  // ways on at the junctions.
  Ref<TrafficNetwork> network;
  int startLane = -1;
  int seed = 1;
  float approach = 12;  // from this far short of a stop line it asks for the box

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
  // On a network: the lane it drives (the one it came from while in a junction box), the
  // one it goes on to (-1 not chosen yet), and whether it is crossing a box.
  int lane() const { return lane_; }
  int nextLane() const { return next_; }
  bool inJunction() const { return inBox_; }
  // Seconds it has stood still in a row (queues, waits at stop lines, a wreck ahead).
  float standing() const { return standing_; }
  // Puts the car on `lane` of its network, `along` metres from its start, moving on at
  // `speed`; gives back any box it held.
  void PlaceOnLane(int lane, float along, float speed);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Transform* Target();
  float Ahead(CarController& car, const Vector3& direction, bool carsOnly);
  void DriveLanes(CarController& car, TrafficNetwork& net);
  void Release();
  // Steers and sets the pedals for the line a..b, at no more than `limit`.
  void Steer(CarController& car, const Vector3* a, const Vector3& b, float limit, bool carsOnly);

  Ref<CarController> car_;
  std::vector<Collider*> overlaps_;  // reused: the lane's start, checked while waiting
  int current_ = 0;
  bool blocked_ = false, arrived_ = false;
  float clear_ = 0;
  int lane_ = -1, next_ = -1, held_ = -1;
  bool inBox_ = false, pastTurn_ = false;
  std::uint32_t draw_ = 1;
  float standing_ = 0;
};

}  // namespace dt
