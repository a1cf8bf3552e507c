#include "platform/vehicle/BikeController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kGravity = 9.81f;
constexpr float kCreep = 0.6f;      // below this a pedal against the motion selects the other way
constexpr float kRayLift = 0.05f;   // the wheel ray starts this high above the origin
constexpr float kRayReach = 0.45f;  // and reaches this far below the riding height
constexpr float kFallenLean = 80;   // degrees: on its side
constexpr float kTopEase = 4;       // m/s below the top speed where the pull starts to fade
}  // namespace

void BikeController::Describe(Meta<BikeController>& m) {
  m.field("acceleration", &BikeController::acceleration);
  m.field("topSpeed", &BikeController::topSpeed);
  m.field("reverseTopSpeed", &BikeController::reverseTopSpeed);
  m.field("brakeDecel", &BikeController::brakeDecel);
  m.field("rearBrakeDecel", &BikeController::rearBrakeDecel);
  m.field("rollingDecel", &BikeController::rollingDecel);
  m.field("airDrag", &BikeController::airDrag);
  m.field("wheelbase", &BikeController::wheelbase);
  m.field("maxSteerAngle", &BikeController::maxSteerAngle);
  m.field("highSpeedSteerAngle", &BikeController::highSpeedSteerAngle);
  m.field("steerNarrowSpeed", &BikeController::steerNarrowSpeed);
  m.field("steerRate", &BikeController::steerRate);
  m.field("grip", &BikeController::grip);
  m.field("rideHeight", &BikeController::rideHeight);
  m.field("springRate", &BikeController::springRate);
  m.field("springDamping", &BikeController::springDamping);
  m.field("maxLean", &BikeController::maxLean);
  m.field("leanRate", &BikeController::leanRate);
  m.field("maxWheelie", &BikeController::maxWheelie);
  m.field("wheelieRate", &BikeController::wheelieRate);
  m.field("wheelieSpeed", &BikeController::wheelieSpeed);
  m.field("maxStoppie", &BikeController::maxStoppie);
  m.field("stoppieRate", &BikeController::stoppieRate);
  m.field("stoppieSpeed", &BikeController::stoppieSpeed);
  m.field("settleRate", &BikeController::settleRate);
  m.field("crashSpeed", &BikeController::crashSpeed);
  m.field("recoverTime", &BikeController::recoverTime);
  m.field("throwUp", &BikeController::throwUp);
  m.field("throwShare", &BikeController::throwShare);
  m.field("leanPivot", &BikeController::leanPivot);
  m.field("controllable", &BikeController::controllable);
  m.field("engineRunning", &BikeController::engineRunning);
  m.message("StartEngine", &BikeController::StartEngine);
  m.method("Recover", &BikeController::Recover);
}

void BikeController::OnEnable() {
  body_ = gameObject().GetComponent<Rigidbody>();
  haveLast_ = false;
  if (!body_) {
    if (!reported_) {
      reported_ = true;
      Log::Error("BikeController on '" + gameObject().Path() + "': no Rigidbody on the bike");
    }
    return;
  }
  // Upright in the simulation: the lean is the model's, the body only turns about the up axis.
  body_->constraints |=
      RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
}

void BikeController::Recover() {
  crashed_ = false;
  fallen_ = 0;
  lean_ = pitch_ = steer_ = 0;
  haveLast_ = false;
  if (Rigidbody* rb = body_.get(); rb && !rb->isKinematic) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
}

BikeController::Commands BikeController::ReadCommands() const {
  if (!controllable) return commands_;
  static const InputAxis kSteer = Input::Axis("Horizontal");
  static const InputAxis kPedal = Input::Axis("Vertical");
  static const InputButton kRearBrake = Input::Button("Handbrake");
  Commands c;
  c.steer = Input::GetAxis(kSteer);
  c.throttle = Input::GetAxis(kPedal);
  c.rearBrake = Input::GetButton(kRearBrake) ? 1.0f : 0.0f;
  return c;
}

void BikeController::Crash(const Vector3& before) {
  crashed_ = true;
  ++crashes_;
  fallen_ = recoverTime;
  pitch_ = 0;
  // It goes down on the side it leaned to (the right one when upright).
  lean_ = lean_ < 0 ? -kFallenLean : kFallenLean;
  thrown_ = Vector3{before.x, 0, before.z} * throwShare + Vector3{0, throwUp, 0};
  static const MethodId kThrown = MethodId::Of("RiderThrown");
  gameObject().SendMessage(kThrown, {}, SendMessageOptions::DontRequireReceiver);
}

float BikeController::Lifts(const Commands& c, float dt) {
  const float throttle = std::clamp(c.throttle, -1.0f, 1.0f);
  const float brake = std::max(std::clamp(c.brake, 0.0f, 1.0f), -throttle);
  if (grounded_ && engineRunning && throttle > 0.9f && speed_ > 0.5f && speed_ < wheelieSpeed &&
      pitch_ >= 0) {
    pitch_ = std::min(maxWheelie, pitch_ + wheelieRate * dt);
  } else if (grounded_ && brake > 0.9f && speed_ > stoppieSpeed && pitch_ <= 0) {
    pitch_ = std::max(-maxStoppie, pitch_ - stoppieRate * dt);
  } else {
    const float settle = settleRate * dt;
    pitch_ = pitch_ > 0 ? std::max(0.0f, pitch_ - settle) : std::min(0.0f, pitch_ + settle);
  }
  // A lifted front steers less: only its share still on the ground.
  return pitch_ > 0 && maxWheelie > 0 ? 1.0f - 0.7f * pitch_ / maxWheelie : 1.0f;
}

void BikeController::FixedUpdate() {
  Rigidbody* rb = body_.get();
  if (!rb || rb->isKinematic) {
    speed_ = 0;
    haveLast_ = false;
    return;
  }
  const float dt = worldTime().fixedDeltaTime;
  if (dt <= 0) return;
  Vector3 v = rb->velocity();

  // A hard knock since the last step: what the simulation took off the asked-for motion.
  if (haveLast_ && !crashed_) {
    const Vector3 lost{lastSet_.x - v.x, 0, lastSet_.z - v.z};
    if (lost.magnitude() > crashSpeed) Crash(lastSet_);
  }

  // The wheels: a spring from the ground holds the origin at the riding height.
  const Vector3 origin = transform().position();
  RaycastHit hit;
  grounded_ = Physics::Raycast(origin + Vector3{0, kRayLift, 0}, Vector3::down(), &hit,
                               rideHeight + kRayLift + kRayReach, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore);
  if (grounded_) {
    const float compression = rideHeight - (hit.distance - kRayLift);
    const float lift = springRate * compression - springDamping * v.y;
    // The ground pushes, never pulls.
    v.y += std::max(0.0f, lift) * dt;
  }

  Vector3 forward = transform().forward();
  forward.y = 0;
  forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3{0, 0, 1};
  const Vector3 right{forward.z, 0, -forward.x};
  float along = Vector3::Dot(v, forward);
  float side = Vector3::Dot(v, right);

  Commands c = ReadCommands();
  if (crashed_) {
    c = Commands{0, 0, 1, 1};
    fallen_ -= dt;
    if (fallen_ <= 0 && std::fabs(along) < kCreep) {
      Recover();
      v = rb->velocity();
    }
  } else if (!controllable && !engineRunning) {
    c = Commands{0, 0, 1, 1};  // parked: both brakes on
  }
  const float throttle = std::clamp(c.throttle, -1.0f, 1.0f);
  const float steerCommand = std::clamp(c.steer, -1.0f, 1.0f);
  float brake = std::clamp(c.brake, 0.0f, 1.0f);
  float drive = 0;
  if (throttle > 0 && engineRunning) {
    if (along < -kCreep)
      brake = std::max(brake, throttle);
    else
      drive = throttle * acceleration * std::clamp((topSpeed - along) / kTopEase, 0.0f, 1.0f);
  } else if (throttle < 0) {
    if (along > kCreep)
      brake = std::max(brake, -throttle);
    else if (engineRunning)
      drive = throttle * acceleration * 0.3f *
              std::clamp(1.0f + along / std::max(reverseTopSpeed, 0.1f), 0.0f, 1.0f);
  }
  const float steerFactor = Lifts(c, dt);

  if (grounded_) {
    // Brakes, rolling and air resist the motion and never reverse it.
    const float resist = brake * brakeDecel + std::clamp(c.rearBrake, 0.0f, 1.0f) * rearBrakeDecel +
                         (drive == 0 ? rollingDecel : 0.0f) + airDrag * along * along;
    along += drive * dt;
    const float stop = resist * dt;
    along = along > 0 ? std::max(0.0f, along - stop) : std::min(0.0f, along + stop);

    // The tyres take the slip away up to their grip; beyond it the bike slides.
    const float hold = grip * dt;
    skid_ = std::clamp((std::fabs(side) - hold) / std::max(hold, 1e-4f), 0.0f, 1.0f);
    side = side > 0 ? std::max(0.0f, side - hold) : std::min(0.0f, side + hold);
  } else {
    skid_ = 0;
  }

  // Steering narrows with speed and turns at a limited rate.
  const float narrow =
      steerNarrowSpeed > 0 ? std::clamp(std::fabs(along) / steerNarrowSpeed, 0.0f, 1.0f) : 1.0f;
  const float range = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * narrow;
  const float stepAngle = steerRate * dt;
  steer_ += std::clamp(steerCommand * range - steer_, -stepAngle, stepAngle);
  float yawRate = 0;
  if (grounded_ && wheelbase > 0)
    yawRate = along * std::tan(steer_ * kDegToRad) / wheelbase * steerFactor;
  // What the turn asks of the tyres sideways, within their grip.
  const float pull = along * yawRate;
  if (std::fabs(pull) > grip && along != 0) yawRate *= grip / std::fabs(pull);

  const Vector3 set = forward * along + right * side + Vector3{0, v.y, 0};
  rb->SetVelocity(set);
  rb->SetAngularVelocity({0, yawRate, 0});
  lastSet_ = set;
  haveLast_ = true;
  speed_ = along;

  // Into the turn, as far as its pull over gravity tips the rider.
  if (!crashed_) {
    const float wanted =
        std::clamp(std::atan2(along * yawRate, kGravity) / kDegToRad, -maxLean, maxLean);
    lean_ += (wanted - lean_) * std::clamp(leanRate * dt, 0.0f, 1.0f);
  }
}

void BikeController::LateUpdate() {
  Transform* pivot = leanPivot.get();
  if (!pivot) return;
  // A wheelie turns about the rear contact, a stoppie about the front one.
  const float half = wheelbase * 0.5f;
  const Vector3 about{0, -rideHeight, pitch_ >= 0 ? -half : half};
  const Quaternion turn = Quaternion::Euler(-pitch_, 0, -lean_);
  pivot->SetLocalPosition(about - turn * about);
  pivot->SetLocalRotation(turn);
}

}  // namespace dt

using dt::BikeController;
REGISTER_COMPONENT(BikeController);
