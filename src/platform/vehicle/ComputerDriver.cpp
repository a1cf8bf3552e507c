/*
 * Turns a waypoint route or the lanes of a street network into steering and pedal commands, once
 * per fixed step. FixedUpdate chooses the line to follow, itself for waypoints or through
 * DriveLanes on a network, and Steer turns that line and a speed limit into commands for the car.
 * Steer also stores the free distance ahead, which DriveLanes reads on the next step to tell
 * whether the car heads its queue. A junction box taken on the way stays held until Release, which
 * also runs when the driver is disabled or moved. Nothing is driven until OnEnable has found the
 * car.
 */
#include "platform/vehicle/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TrafficNetwork.h"

namespace dt {

namespace {
constexpr float kRad = 57.29578f;

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void ComputerDriver::Describe(Meta<ComputerDriver>& m) {
  m.field("waypoints", &ComputerDriver::waypoints);
  m.field("loop", &ComputerDriver::loop);
  m.field("restartAtEnd", &ComputerDriver::restartAtEnd);
  m.field("cruiseSpeed", &ComputerDriver::cruiseSpeed);
  m.field("cornerSpeed", &ComputerDriver::cornerSpeed);
  m.field("arriveDistance", &ComputerDriver::arriveDistance);
  m.field("lookAhead", &ComputerDriver::lookAhead);
  m.field("sensorRange", &ComputerDriver::sensorRange);
  m.field("sensorRadius", &ComputerDriver::sensorRadius);
  m.field("sensorHeight", &ComputerDriver::sensorHeight);
  m.field("stopGap", &ComputerDriver::stopGap);
  m.field("noseLength", &ComputerDriver::noseLength);
  m.field("sensorMask", &ComputerDriver::sensorMask);
  m.field("stopped", &ComputerDriver::stopped);
  m.field("startAt", &ComputerDriver::startAt);
  m.field("network", &ComputerDriver::network);
  m.field("startLane", &ComputerDriver::startLane);
  m.field("seed", &ComputerDriver::seed);
  m.field("approach", &ComputerDriver::approach);
  m.method("Stop", &ComputerDriver::Stop);
  m.method("Go", &ComputerDriver::Go);
}

// Seed 0 gives a draw of 1. The arithmetic is unsigned, so large or negative seeds simply wrap.
void ComputerDriver::Awake() {
  current_ = startAt;
  lane_ = startLane;
  draw_ = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
}

void ComputerDriver::OnEnable() {
  car_ = gameObject().GetComponent<CarController>();
  if (CarController* car = car_.get()) car->engineRunning = true;
}

void ComputerDriver::OnDisable() {
  // Nobody at the wheel: the car brakes to a stand.
  if (CarController* car = car_.get()) car->SetCommands({0, 0, 1, false});
  // A box still held would stay closed to the other cars.
  Release();
}

void ComputerDriver::Release() {
  if (TrafficNetwork* net = network.get(); net && held_ >= 0) net->Leave(held_, *this);
  held_ = -1;
}

// Without a network, or with a lane index out of range, the car stays where it is. Clearing next_
// makes DriveLanes draw a new way on from the new lane.
void ComputerDriver::PlaceOnLane(int laneIndex, float along, float speed) {
  TrafficNetwork* net = network.get();
  if (!net || laneIndex < 0 || laneIndex >= net->laneCount()) return;
  Release();
  lane_ = laneIndex;
  next_ = -1;
  inBox_ = pastTurn_ = false;
  standing_ = 0;
  const TrafficLane& l = net->lane(laneIndex);
  const Vector3 dir = Flat(l.to - l.from).normalized();
  const Quaternion turn = Quaternion::LookRotation(dir);
  // Keeps the car's present height over the lane's start, within limits: 3 m up becomes 1.5, below
  // the road becomes 0.5.
  const float lift = std::clamp(transform().position().y - l.from.y, 0.5f, 1.5f);
  transform().SetPositionAndRotation(l.from + dir * along + Vector3(0, lift, 0), turn);
  if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetVelocity(dir * speed);
    rb->SetAngularVelocity({});
  }
}

// Null means there is nothing to drive to: no waypoints, route finished, or an empty entry.
// FixedUpdate then brakes. An index out of range starts again at 0.
Transform* ComputerDriver::Target() {
  const int n = static_cast<int>(waypoints.size());
  if (n == 0 || arrived_) return nullptr;
  if (current_ < 0 || current_ >= n) current_ = 0;
  return waypoints[static_cast<std::size_t>(current_)].get();
}

// Returns sensorRange for a clear way, so callers test for less than that. The sphere starts with
// its front edge at the nose (2.2 - 0.6 = 1.6 m ahead of the origin), so the distance counts from
// the nose.
float ComputerDriver::Ahead(CarController& car, const Vector3& direction, bool carsOnly) {
  const Vector3 from = car.transform().position() + Vector3(0, sensorHeight, 0) +
                       car.transform().forward() * (noseLength - sensorRadius);
  RaycastHit hit;
  if (!Physics::SphereCast(from, sensorRadius, direction, &hit, sensorRange, sensorMask,
                           QueryTriggerInteraction::Ignore))
    return sensorRange;
  const Rigidbody* rb = hit.rigidbody.get();
  if (rb && &rb->gameObject() == &car.gameObject()) return sensorRange;
  // Turning in a box the nose sweeps over the corners' kerbs and lamps: only what moves
  // counts there.
  if (carsOnly && !rb) return sensorRange;
  return hit.distance;
}

void ComputerDriver::FixedUpdate() {
  CarController* car = car_.get();
  if (!car || car->controllable) return;
  // Waiting at a stop line counts too; one step at 0.5 m/s or more starts the count again.
  standing_ = std::fabs(car->speed()) < 0.5f ? standing_ + worldTime().fixedDeltaTime : 0;
  if (TrafficNetwork* net = network.get(); net && lane_ >= 0 && lane_ < net->laneCount()) {
    DriveLanes(*car, *net);
    return;
  }
  Transform* target = Target();
  const Vector3 pos = car->transform().position();
  const Vector3 forward = car->transform().forward();
  if (target) {
    Vector3 to = target->position() - pos;
    to.y = 0;
    if (to.magnitude() < arriveDistance) {
      const int n = static_cast<int>(waypoints.size());
      if (current_ + 1 < n) {
        ++current_;
      } else if (loop) {
        current_ = 0;
      } else if (restartAtEnd && waypoints.front()) {
        // Back to the start of the lane, moving on as it was.
        Transform* first = waypoints.front().get();
        current_ = std::min(1, n - 1);
        const Vector3 next = waypoints[static_cast<std::size_t>(current_)]
                                 ? waypoints[static_cast<std::size_t>(current_)]->position()
                                 : first->position() + forward;
        Vector3 heading = next - first->position();
        heading.y = 0;
        // The first waypoint's place at the car's present height.
        const Vector3 at = first->position() + Vector3(0, pos.y - first->position().y, 0);
        // Only onto a clear start: wait at the end meanwhile.
        car->gameObject().world().System<PhysicsWorld>().OverlapSphere(
            at, 3, sensorMask, QueryTriggerInteraction::Ignore, overlaps_);
        for (Collider* c : overlaps_)
          if (const Rigidbody* other = c->attachedRigidbody();
              other && &other->gameObject() != &car->gameObject()) {
            car->SetCommands({0, 0, 1, false});
            return;
          }
        if (Rigidbody* rb = car->gameObject().GetComponent<Rigidbody>()) {
          // Two points less than a centimetre apart give no direction, so the car keeps its
          // rotation.
          const Quaternion turn = heading.sqrMagnitude() > 1e-4f
                                      ? Quaternion::LookRotation(heading.normalized())
                                      : car->transform().rotation();
          car->transform().SetPositionAndRotation(at, turn);
          rb->SetVelocity(turn * Vector3::forward() * car->speed());
          rb->SetAngularVelocity({});
        }
        return;
      } else {
        arrived_ = true;
      }
      target = Target();
    }
  }
  if (!target) {
    blocked_ = false;
    clear_ = sensorRange;
    car->SetCommands({0, 0, 1, false});
    return;
  }
  // The first waypoint has a predecessor only on a loop: with five waypoints, 0 follows 4. A loop
  // of one would be its own predecessor, so it gets no line and Steer heads straight for the
  // point.
  const int prev =
      current_ > 0 ? current_ - 1 : (loop ? static_cast<int>(waypoints.size()) - 1 : -1);
  const Transform* from =
      prev >= 0 && prev != current_ ? waypoints[static_cast<std::size_t>(prev)].get() : nullptr;
  const Vector3 a = from ? from->position() : Vector3{};
  Steer(*car, from ? &a : nullptr, target->position(), 1e9f, false);
}

void ComputerDriver::DriveLanes(CarController& car, TrafficNetwork& net) {
  const Vector3 pos = car.transform().position();
  const TrafficLane& in = net.lane(lane_);
  if (next_ < 0) {
    // The low bits of such a sequence repeat in short cycles, so only the upper 24 are passed on.
    draw_ = draw_ * 1664525u + 1013904223u;
    next_ = net.PickOnward(lane_, draw_ >> 8);
  }
  if (!inBox_) {
    const Vector3 dir = Flat(in.to - in.from).normalized();
    // Measured along the lane from the car's origin, so sideways drift does not count; negative
    // past the line.
    const float toStop = Vector3::Dot(Flat(in.to - pos), dir);
    float limit = 1e9f;
    // Only the first car of a queue asks: one behind it holding the box would wait for
    // the car ahead, which waits for the box.
    // A car stopped on request holds no box either.
    const bool first = !stopped && (clear_ >= sensorRange || clear_ + noseLength > toStop);
    if (held_ >= 0 && !first) Release();
    if (next_ >= 0 && toStop < approach && first) {
      // Asked again on each step of the approach; it stays true while the box is this car's own.
      if (net.TryEnter(lane_, next_, *this)) {
        held_ = in.endJunction;
        if (toStop < 1.5f) {
          inBox_ = true;
          pastTurn_ = false;
        }
      } else {
        // Waits with its nose at the stop line.
        limit = std::max(0.0f, (toStop - 0.5f) * 0.6f);
      }
    } else if (next_ >= 0 && toStop < approach) {
      // Slows evenly to the line: 5.7 m/s at 10 m, zero from 0.5 m.
      limit = std::max(0.0f, (toStop - 0.5f) * 0.6f);
    } else if (next_ < 0 && toStop < arriveDistance) {
      limit = 0;  // a lane that goes nowhere: it parks at its end
    }
    if (!inBox_) {
      Steer(car, &in.from, in.to, limit, false);
      return;
    }
  }
  // Through the box: to the turning point, then out along the next lane.
  const TrafficLane& out = net.lane(next_);
  const Vector3 turn = net.TurnPoint(lane_, next_);
  const Vector3 outDir = Flat(out.to - out.from).normalized();
  if (!pastTurn_ && Vector3::Distance(Flat(pos), Flat(turn)) < arriveDistance * 0.75f)
    pastTurn_ = true;
  // Tested whether or not the turning point was reached, so missing that point does not keep the
  // box held.
  if (Vector3::Dot(Flat(pos - out.from), outDir) > -1) {
    // Clear of the box on the far side.
    Release();
    lane_ = next_;
    next_ = -1;
    inBox_ = false;
    Steer(car, &out.from, out.to, 1e9f, false);
    return;
  }
  if (pastTurn_)
    Steer(car, &turn, out.from, cornerSpeed * 1.5f, true);
  else
    Steer(car, &in.to, turn, cornerSpeed * 1.5f, true);
}

void ComputerDriver::Steer(CarController& car, const Vector3* from, const Vector3& target,
                           float limit, bool carsOnly) {
  const Vector3 pos = car.transform().position();
  const Vector3 forward = car.transform().forward();
  // Along the line from the last point, so the car keeps to it rather than cutting across
  // towards a far point.
  Vector3 aim = target;
  if (from) {
    const Vector3 a = *from, ab = aim - a;
    const float len = ab.magnitude();
    if (len > 1e-3f) {
      // How far along the line the car is, plus lookAhead. On a 20 m line, a car 5 m along aims at
      // 12 m; at 14 m the sum passes the end and it aims at the target itself.
      const float t = Vector3::Dot(pos - a, ab) / len + lookAhead;
      if (t < len) aim = a + ab * (std::max(t, 0.0f) / len);
    }
  }
  Vector3 to = aim - pos;
  to.y = 0;
  // Angles run from +z towards +x, so a positive error means steer right.
  const float heading = std::atan2(to.x, to.z) * kRad;
  // Wrapped below to the shorter way round: 170 against -170 gives 340, which becomes -20.
  float error = heading - std::atan2(forward.x, forward.z) * kRad;
  while (error > 180) error -= 360;
  while (error < -180) error += 360;

  // Bends: slower the sharper the turn still to make.
  const float bend = std::clamp(std::fabs(error) / 60.0f, 0.0f, 1.0f);
  // With the default speeds, an error of 30 degrees gives 8 m/s, halfway between cruise and corner
  // speed.
  float wanted = std::min(limit, cruiseSpeed + (cornerSpeed - cruiseSpeed) * bend);
  // Whatever stands ahead: keep the gap, slowing in proportion to what is left of it.
  clear_ = Ahead(car, forward, carsOnly);
  blocked_ = clear_ < sensorRange;
  // An obstacle 8.5 m ahead allows 4 m/s; at stopGap or nearer the car stops.
  if (blocked_) wanted = std::min(wanted, std::max(0.0f, (clear_ - stopGap) * 0.8f));
  if (stopped) wanted = 0;

  CarController::Commands c;
  c.steer = std::clamp(error / 30.0f, -1.0f, 1.0f);
  const float speed = car.speed();
  // Up to 1 m/s too fast it coasts, so it does not flick between pedals. Wanting 8 m/s: full
  // throttle at 6, no pedal at 8.5, brake 0.6 at 10.
  if (wanted <= 0.05f) {
    c.brake = 1;
  } else if (speed < wanted) {
    c.throttle = std::clamp((wanted - speed) * 0.5f, 0.2f, 1.0f);
  } else if (speed > wanted + 1) {
    c.brake = std::clamp((speed - wanted) * 0.3f, 0.2f, 1.0f);
  }
  car.SetCommands(c);
}

}  // namespace dt

using dt::ComputerDriver;
REGISTER_COMPONENT(ComputerDriver);
