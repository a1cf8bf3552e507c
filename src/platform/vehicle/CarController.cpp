/*
 * Drives a car through Bullet's ray-cast vehicle, built on the car's own rigid body. Each
 * FixedUpdate first makes sure through Attach that the vehicle exists, then turns commands into a
 * gear, an engine force, brakes and a steering angle and hands them to the four wheels; the
 * vehicle applies them when the Bullet world steps. LateUpdate then poses the wheel models from
 * the result. Wheels are numbered front pair first, which the code relies on wherever it tests for
 * an index below 2. Detach undoes Attach and must run before the vehicle's memory goes.
 */
#include "platform/vehicle/CarController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace {

// One radian per second is about 9.55 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Below this speed (m/s) a pedal against the motion selects the other direction.
constexpr float kCreep = 0.6f;

// Wheel rays meet solid surfaces only: never the car's own body, never triggers.
struct WheelRaycaster final : btVehicleRaycaster {
  btCollisionWorld* world = nullptr;
  const btCollisionObject* self = nullptr;

  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const btCollisionObject* self = nullptr;
    // After its own two exclusions it defers to the base class, so Bullet's collision groups and
    // masks still count.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
      return ClosestRayResultCallback::needsCollision(proxy);
    }
  };

  // Returning null tells the vehicle that the wheel hangs in the air. The fraction runs from 0 at
  // the start of the ray to 1 at its end, and the vehicle gets its suspension length from it.
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    Callback cb(from, to);
    cb.self = self;
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    // The vehicle only asks whether something was hit; it drives on a fixed ground body.
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

}  // namespace

// The car keeps a bare pointer to the raycaster, so the raycaster is declared first and thereby
// destroyed last, and the whole struct must stay at one address while the car lives.
struct CarController::Vehicle {
  WheelRaycaster raycaster;
  std::unique_ptr<btRaycastVehicle> car;
  btRigidBody* chassis = nullptr;
  btDiscreteDynamicsWorld* world = nullptr;
};

CarController::CarController() = default;
// Defaulted here, where Vehicle is a complete type, because destroying the owning pointer has to
// delete it.
CarController::~CarController() = default;

void CarController::Describe(Meta<CarController>& m) {
  m.field("maxEngineTorque", &CarController::maxEngineTorque);
  m.field("torqueCurve", &CarController::torqueCurve);
  m.field("idleRpm", &CarController::idleRpm);
  m.field("maxRpm", &CarController::maxRpm);
  m.field("shiftUpRpm", &CarController::shiftUpRpm);
  m.field("shiftDownRpm", &CarController::shiftDownRpm);
  m.field("gearRatios", &CarController::gearRatios);
  m.field("reverseRatio", &CarController::reverseRatio);
  m.field("finalDrive", &CarController::finalDrive);
  m.field("topSpeed", &CarController::topSpeed);
  m.field("reverseTopSpeed", &CarController::reverseTopSpeed);
  m.field("airDrag", &CarController::airDrag);
  m.field("rollingResistance", &CarController::rollingResistance);
  m.field("allWheelDrive", &CarController::allWheelDrive);
  m.field("brakeForce", &CarController::brakeForce);
  m.field("handbrakeForce", &CarController::handbrakeForce);
  m.field("handbrakeGrip", &CarController::handbrakeGrip);
  m.field("maxSteerAngle", &CarController::maxSteerAngle);
  m.field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle);
  m.field("steerNarrowSpeed", &CarController::steerNarrowSpeed);
  m.field("steerRate", &CarController::steerRate);
  m.field("frontAxle", &CarController::frontAxle);
  m.field("rearAxle", &CarController::rearAxle);
  m.field("halfTrack", &CarController::halfTrack);
  m.field("axleHeight", &CarController::axleHeight);
  m.field("wheelRadius", &CarController::wheelRadius);
  m.field("suspensionRestLength", &CarController::suspensionRestLength);
  m.field("suspensionTravel", &CarController::suspensionTravel);
  m.field("suspensionStiffness", &CarController::suspensionStiffness);
  m.field("suspensionDamping", &CarController::suspensionDamping);
  m.field("suspensionCompression", &CarController::suspensionCompression);
  m.field("maxSuspensionForce", &CarController::maxSuspensionForce);
  m.field("grip", &CarController::grip);
  m.field("rollInfluence", &CarController::rollInfluence);
  m.field("wheelVisuals", &CarController::wheelVisuals);
  m.field("engineOnStart", &CarController::engineOnStart);
  m.field("controllable", &CarController::controllable);
  m.field("engineRunning", &CarController::engineRunning);
  m.message("StartEngine", &CarController::StartEngine);
}

void CarController::StartEngine() {
  engineRunning = true;
}

void CarController::Start() {
  if (engineOnStart) engineRunning = true;
}

// Looks up the body alone; the vehicle is built by the first FixedUpdate whose Attach succeeds.
void CarController::OnEnable() {
  body_ = gameObject().GetComponent<Rigidbody>();
  if (!body_ && !reported_) {
    reported_ = true;
    Log::Error("CarController on '" + gameObject().Path() + "': no Rigidbody on the car");
  }
}

void CarController::OnDisable() {
  Detach();
}

void CarController::OnDestroy() {
  Detach();
}

// Runs every physics step and is cheap once built. True means vehicle_ is valid for this step. The
// suspension, axle and wheel fields are read just while building, so changing them later has no
// effect until the vehicle is rebuilt; grip is the exception, as FixedUpdate sets it again each
// step.
bool CarController::Attach() {
  Rigidbody* rb = body_.get();
  if (!rb || rb->isKinematic) {
    Detach();
    return false;
  }
  PhysicsWorld& physics = gameObject().world().System<PhysicsWorld>();
  btRigidBody* chassis = physics.bulletBody(*rb);
  // A different Bullet body behind the same Rigidbody means the old vehicle drives a stale one, so
  // it is dropped and built anew.
  if (vehicle_ && vehicle_->chassis == chassis) return true;
  Detach();
  if (!chassis) return false;  // joins the simulation at its first sync

  auto v = std::make_unique<Vehicle>();
  v->world = &physics.bulletWorld();
  v->chassis = chassis;
  v->raycaster.world = v->world;
  v->raycaster.self = chassis;
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = suspensionStiffness;
  tuning.m_suspensionCompression = suspensionCompression;
  tuning.m_suspensionDamping = suspensionDamping;
  // Bullet wants the travel in centimetres: 0.2 m becomes 20.
  tuning.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
  tuning.m_frictionSlip = grip;
  tuning.m_maxSuspensionForce = maxSuspensionForce;
  v->car = std::make_unique<btRaycastVehicle>(tuning, chassis, &v->raycaster);
  // Right, up and forward are the axes x, y and z.
  v->car->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  // Read together with x below, this gives the wheel order front left, front right, rear left,
  // rear right.
  const float z[4] = {frontAxle, frontAxle, rearAxle, rearAxle};
  const float x[4] = {-halfTrack, halfTrack, -halfTrack, halfTrack};
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = v->car->addWheel(btVector3(x[i], axleHeight, z[i]), down, axle,
                                      suspensionRestLength, wheelRadius, tuning, i < 2);
    w.m_rollInfluence = rollInfluence;
  }
  // Bullet does not wake a sleeping body for wheel forces, so a car that had dozed off would
  // ignore its pedals.
  chassis->setActivationState(DISABLE_DEACTIVATION);
  // The world stores this pointer without owning it; Detach has to take it out again.
  v->world->addAction(v->car.get());
  vehicle_ = std::move(v);
  return true;
}

// A second call finds no vehicle and returns, so OnDisable followed by OnDestroy does no harm.
void CarController::Detach() {
  if (!vehicle_) return;
  vehicle_->world->removeAction(vehicle_->car.get());
  // The body may have left the simulation already; only a live one may sleep again.
  if (Rigidbody* rb = body_.get()) {
    PhysicsWorld& physics = gameObject().world().System<PhysicsWorld>();
    if (physics.bulletBody(*rb) == vehicle_->chassis)
      vehicle_->chassis->forceActivationState(ACTIVE_TAG);
  }
  vehicle_.reset();
  wheelsOnGround_ = 0;
  skid_ = 0;
}

// The curve's points hold rpm in x and a share of maxEngineTorque in y, and must be sorted by
// rising rpm. Between points the share is interpolated, outside them the end values hold. With
// points (1000, 0.5) and (3000, 1), 2000 rpm gives t = 0.5 and 0.75 of the maximum; an empty curve
// gives the full torque at any rpm.
float CarController::EngineTorque(float r) const {
  if (torqueCurve.empty()) return maxEngineTorque;
  if (r <= torqueCurve.front().x) return maxEngineTorque * torqueCurve.front().y;
  for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
    const Vector2 a = torqueCurve[i - 1], b = torqueCurve[i];
    if (r <= b.x) {
      const float t = b.x > a.x ? (r - a.x) / (b.x - a.x) : 1.0f;
      return maxEngineTorque * (a.y + (b.y - a.y) * t);
    }
  }
  return maxEngineTorque * torqueCurve.back().y;
}

// Forward gears count from 1, so gear 2 reads gearRatios[1], and a gear past the list uses the
// last ratio. The result is positive in reverse too if the ratios are; FixedUpdate applies the
// sign to the force. Zero means no drive.
float CarController::DriveRatio() const {
  if (gear_ < 0) return reverseRatio * finalDrive;
  if (gear_ == 0 || gearRatios.empty()) return 0;
  return gearRatios[static_cast<std::size_t>(std::min<int>(gear_, gearRatios.size()) - 1)] *
         finalDrive;
}

// Moves one gear at most per step and leaves reverse alone. shiftDownRpm needs to lie well under
// shiftUpRpm: going from ratio 3 to 2 at 6000 rpm drops the engine to 4000, and a down limit above
// that would shift straight back.
void CarController::Shift(float wheelRpm) {
  if (gear_ <= 0) return;
  const int top = static_cast<int>(gearRatios.size());
  const float engine = wheelRpm * DriveRatio();
  if (engine > shiftUpRpm && gear_ < top)
    ++gear_;
  else if (engine < shiftDownRpm && gear_ > 1)
    --gear_;
}

CarController::Commands CarController::ReadCommands() const {
  if (!controllable) return commands_;
  // The names are looked up once, on the first call, and kept for all cars.
  static const InputAxis kSteer = Input::Axis("Horizontal");
  static const InputAxis kPedal = Input::Axis("Vertical");
  static const InputButton kHandbrake = Input::Button("Handbrake");
  // The player has no separate brake input: brake keeps its default, and FixedUpdate derives
  // braking from a pedal held against the motion.
  Commands c;
  c.steer = Input::GetAxis(kSteer);
  c.throttle = Input::GetAxis(kPedal);
  c.handbrake = Input::GetButton(kHandbrake);
  return c;
}

void CarController::FixedUpdate() {
  if (!Attach()) {
    // Without a vehicle the read-outs still get sensible values: standing still, and idling if the
    // engine runs.
    speed_ = 0;
    rpm_ = engineRunning ? idleRpm : 0;
    return;
  }
  btRaycastVehicle& car = *vehicle_->car;
  Rigidbody& rb = *body_;
  const float dt = worldTime().fixedDeltaTime;
  const Vector3 forward = transform().forward();
  const Vector3 velocity = FromBt(vehicle_->chassis->getLinearVelocity());
  // Signed: negative while rolling backwards.
  speed_ = Vector3::Dot(velocity, forward);

  Commands c = ReadCommands();
  // A car nobody drives holds still.
  if (!controllable && !engineRunning) c = Commands{0, 0, 1, true};
  const float throttle = std::clamp(c.throttle, -1.0f, 1.0f);

  // The pedal picks the direction when the car is nearly still, and brakes against it.
  float brake = std::clamp(c.brake, 0.0f, 1.0f);
  // Example: rolling forward at 5 m/s with the pedal at -1, the gear stays and brake becomes 1;
  // once the speed is under kCreep the gear turns to -1 and the same pedal drives the car
  // backwards.
  if (throttle > 0 && gear_ < 0) {
    if (speed_ > -kCreep)
      gear_ = 1;
    else
      brake = std::max(brake, throttle);
  } else if (throttle < 0 && gear_ > 0) {
    if (speed_ < kCreep)
      gear_ = -1;
    else
      brake = std::max(brake, -throttle);
  }
  if (gear_ == 0) gear_ = 1;

  // Taken from the car's speed, not from the wheels' spin, so wheelspin does not raise the revs.
  // 10 m/s on a 0.3 m wheel is 33.3 rad/s, about 318 rpm. The floor on the radius prevents a
  // division by zero.
  const float wheelRpm = std::fabs(speed_) / std::max(wheelRadius, 0.05f) * kRadPerSecToRpm;
  Shift(wheelRpm);
  // DriveRatio is asked again after Shift because the gear may have changed.
  const float engineRpm = wheelRpm * DriveRatio();
  // idleRpm must not exceed maxRpm, since std::clamp needs its limits in order.
  rpm_ = engineRunning ? std::clamp(engineRpm, idleRpm, maxRpm) : 0.0f;

  float drive = 0;
  // Any braking cuts the engine, so the two do not work against each other.
  if (engineRunning && brake <= 0) {
    if (gear_ > 0 && throttle > 0) drive = throttle;
    if (gear_ < 0 && throttle < 0) drive = -throttle;
  }
  // Ease off over the last metre per second below the limit, so the speed settles.
  const float limit = gear_ < 0 ? reverseTopSpeed : topSpeed;
  // With a limit of 40, 39.5 m/s leaves half the drive and 40 or more leaves none.
  drive *= std::clamp(limit - std::fabs(speed_), 0.0f, 1.0f);
  // Tests the unclamped revs, which show how far the wheels really overrun the engine.
  if (engineRpm >= maxRpm) drive = 0;
  // Torque times ratio over radius: 200 at ratio 10 on a 0.4 m wheel gives 5000, or 2500 for each
  // of two driven wheels.
  const float wheelForce = EngineTorque(rpm_) * drive * DriveRatio() / std::max(wheelRadius, 0.05f);
  const int driven = allWheelDrive ? 4 : 2;
  const float perWheel = (gear_ < 0 ? -wheelForce : wheelForce) / static_cast<float>(driven);

  // Steering narrows with speed and turns at a limited rate.
  const float narrow =
      steerNarrowSpeed > 0 ? std::clamp(std::fabs(speed_) / steerNarrowSpeed, 0.0f, 1.0f) : 1.0f;
  // From 30 degrees at rest to 10 at steerNarrowSpeed, half that speed allows 20.
  const float range = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * narrow;
  const float target = std::clamp(c.steer, -1.0f, 1.0f) * range;
  const float stepAngle = steerRate * dt;
  steer_ += std::clamp(target - steer_, -stepAngle, stepAngle);

  // Brakes and the engine's own drag are impulses per wheel per step.
  const float coast = drive > 0 ? 0.0f : rollingResistance;
  // The foot brake is split over four wheels, the handbrake below over the two rear ones. A
  // brakeForce of 8000 at full pedal and a 0.02 s step gives 40 per wheel, before coasting drag.
  const float footBrake = (brake * brakeForce + coast) * dt * 0.25f;
  const float handBrake = c.handbrake ? handbrakeForce * dt * 0.5f : 0.0f;
  for (int i = 0; i < 4; ++i) {
    const bool front = i < 2;
    const bool powered = allWheelDrive || !front;
    btWheelInfo& w = car.getWheelInfo(i);
    car.applyEngineForce(powered ? perWheel : 0.0f, i);
    car.setBrake(footBrake + (front ? 0.0f : handBrake), i);
    if (front) car.setSteeringValue(steer_ * kDegToRad, i);
    // Written every step so that the rear wheels regain full grip as soon as the handbrake is
    // released.
    w.m_frictionSlip = !front && c.handbrake ? grip * handbrakeGrip : grip;
  }

  // Air holds the car back with the square of its speed.
  if (airDrag > 0) rb.AddForce(velocity * (-airDrag * velocity.magnitude()));

  // Read-outs of the last step.
  wheelsOnGround_ = 0;
  float worst = 0;
  for (int i = 0; i < 4; ++i) {
    const btWheelInfo& w = car.getWheelInfo(i);
    if (!w.m_raycastInfo.m_isInContact) continue;
    ++wheelsOnGround_;
    // Bullet's skid info is 1 at full grip and falls as the tyre slides, so the read-out follows
    // the worst wheel on the ground.
    worst = std::max(worst, 1.0f - w.m_skidInfo);
  }
  skid_ = std::clamp(worst, 0.0f, 1.0f);
}

void CarController::LateUpdate() {
  if (!vehicle_) return;
  // Visuals follow the wheel order set in Attach; extra entries are ignored and empty ones
  // skipped.
  const std::size_t n = std::min<std::size_t>(wheelVisuals.size(), 4);
  const Quaternion body = transform().rotation();
  btRaycastVehicle& car = *vehicle_->car;
  for (std::size_t i = 0; i < n; ++i) {
    Transform* t = wheelVisuals[i].get();
    if (!t) continue;
    const int w = static_cast<int>(i);
    // False takes the chassis pose from the simulation itself instead of the interpolated one.
    car.updateWheelTransform(w, false);
    const btWheelInfo& info = car.getWheelInfo(w);
    // Turned by the steering, rolled about the axle; the visual's own axis is the car's x.
    const float steer = i < 2 ? steer_ : 0.0f;
    // Applied right to left: roll, then steering, then the body's rotation, so a steered wheel
    // still rolls about its own axle. Bullet's angle is in radians and is divided into degrees.
    const Quaternion turn = body * Quaternion::Euler(0, steer, 0) *
                            Quaternion::AngleAxis(info.m_rotation / kDegToRad, Vector3::right());
    t->SetPositionAndRotation(FromBt(info.m_worldTransform.getOrigin()), turn);
  }
}

REGISTER_COMPONENT(CarController);

}  // namespace dt
