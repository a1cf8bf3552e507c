#include "platform/vehicle/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

namespace dt {

namespace {
constexpr float kRad = 57.29578f;
}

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
  m.method("Stop", &ComputerDriver::Stop);
  m.method("Go", &ComputerDriver::Go);
}

void ComputerDriver::OnEnable() {
  car_ = gameObject().GetComponent<CarController>();
  if (CarController* car = car_.get()) car->engineRunning = true;
}

void ComputerDriver::OnDisable() {
  // Nobody at the wheel: the car brakes to a stand.
  if (CarController* car = car_.get()) car->SetCommands({0, 0, 1, false});
}

Transform* ComputerDriver::Target() {
  const int n = static_cast<int>(waypoints.size());
  if (n == 0 || arrived_) return nullptr;
  if (current_ < 0 || current_ >= n) current_ = 0;
  return waypoints[static_cast<std::size_t>(current_)].get();
}

float ComputerDriver::Ahead(CarController& car, const Vector3& direction) {
  const Vector3 from = car.transform().position() + Vector3(0, sensorHeight, 0) +
                       car.transform().forward() * (noseLength - sensorRadius);
  RaycastHit hit;
  if (!Physics::SphereCast(from, sensorRadius, direction, &hit, sensorRange, sensorMask,
                           QueryTriggerInteraction::Ignore))
    return sensorRange;
  const Rigidbody* rb = hit.rigidbody.get();
  if (rb && &rb->gameObject() == &car.gameObject()) return sensorRange;
  return hit.distance;
}

void ComputerDriver::FixedUpdate() {
  CarController* car = car_.get();
  if (!car || car->controllable) return;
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
  // Along the line from the last waypoint, so the car keeps to it rather than cutting
  // across towards a far point.
  Vector3 aim = target->position();
  const int prev =
      current_ > 0 ? current_ - 1 : (loop ? static_cast<int>(waypoints.size()) - 1 : -1);
  if (prev >= 0 && prev != current_)
    if (Transform* from = waypoints[static_cast<std::size_t>(prev)].get()) {
      const Vector3 a = from->position(), ab = aim - a;
      const float len = ab.magnitude();
      if (len > 1e-3f) {
        const float t = Vector3::Dot(pos - a, ab) / len + lookAhead;
        if (t < len) aim = a + ab * (std::max(t, 0.0f) / len);
      }
    }
  Vector3 to = aim - pos;
  to.y = 0;
  const float heading = std::atan2(to.x, to.z) * kRad;
  float error = heading - std::atan2(forward.x, forward.z) * kRad;
  while (error > 180) error -= 360;
  while (error < -180) error += 360;

  // Bends: slower the sharper the turn still to make.
  const float bend = std::clamp(std::fabs(error) / 60.0f, 0.0f, 1.0f);
  float wanted = cruiseSpeed + (cornerSpeed - cruiseSpeed) * bend;
  // Whatever stands ahead: keep the gap, slowing in proportion to what is left of it.
  clear_ = Ahead(*car, forward);
  blocked_ = clear_ < sensorRange;
  if (blocked_) wanted = std::min(wanted, std::max(0.0f, (clear_ - stopGap) * 0.8f));
  if (stopped) wanted = 0;

  CarController::Commands c;
  c.steer = std::clamp(error / 30.0f, -1.0f, 1.0f);
  const float speed = car->speed();
  if (wanted <= 0.05f) {
    c.brake = 1;
  } else if (speed < wanted) {
    c.throttle = std::clamp((wanted - speed) * 0.5f, 0.2f, 1.0f);
  } else if (speed > wanted + 1) {
    c.brake = std::clamp((speed - wanted) * 0.3f, 0.2f, 1.0f);
  }
  car->SetCommands(c);
}

}  // namespace dt

using dt::ComputerDriver;
REGISTER_COMPONENT(ComputerDriver);
