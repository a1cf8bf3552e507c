#pragma once
// The car package's driving model: a Rigidbody chassis on four ray-cast wheels (Bullet's
// raycast vehicle), an engine with a torque curve, an automatic gearbox, brakes, a
// handbrake, steering that narrows with speed, sprung suspension and tyres that grip until
// they skid. While `controllable` it reads the player's named inputs; otherwise a driver
// (the computer driver) sets its commands. Needs a Rigidbody and a solid collider on its
// object; the wheels' visuals are optional children it turns and spins.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Rigidbody;

class CarController : public Behaviour {
 public:
  // --- scene data: engine and gearbox ---
  float maxEngineTorque = 320;  // newton metres at the top of the curve
  // (rpm, fraction of maxEngineTorque), rising rpm; read between points, flat outside.
  std::vector<Vector2> torqueCurve{{1000, 0.55f}, {4200, 1.0f}, {6500, 0.7f}};
  float idleRpm = 900;
  float maxRpm = 6500;  // the limiter: no drive above it
  float shiftUpRpm = 5600;
  float shiftDownRpm = 2400;
  std::vector<float> gearRatios{3.4f, 2.1f, 1.45f, 1.1f, 0.88f};
  float reverseRatio = 3.2f;
  float finalDrive = 3.9f;
  float topSpeed = 42;            // metres per second; the engine stops pushing above it
  float reverseTopSpeed = 9;      // likewise, backwards
  float airDrag = 0.45f;          // newtons per (m/s) squared
  float rollingResistance = 250;  // newtons: the engine's drag while coasting
  bool allWheelDrive = false;     // otherwise the rear wheels drive
  // --- brakes and steering ---
  float brakeForce = 11000;       // newtons over all four wheels
  float handbrakeForce = 9000;    // newtons on the rear wheels
  float handbrakeGrip = 0.45f;    // rear grip factor while the handbrake is pulled
  float maxSteerAngle = 34;       // degrees, standing still
  float highSpeedSteerAngle = 7;  // degrees at steerNarrowSpeed and above
  float steerNarrowSpeed = 30;    // metres per second
  float steerRate = 160;          // degrees per second the front wheels turn
  // --- wheels and suspension (positions in the car's local space) ---
  float frontAxle = 1.35f;  // forward of the origin
  float rearAxle = -1.3f;   // (negative: behind it)
  float halfTrack = 0.8f;
  float axleHeight = 0.3f;  // where the suspension is fixed to the body
  float wheelRadius = 0.34f;
  float suspensionRestLength = 0.28f;
  float suspensionTravel = 0.25f;
  float suspensionStiffness = 24;  // per unit of the car's mass
  float suspensionDamping = 2.6f;
  float suspensionCompression = 4.2f;
  float maxSuspensionForce = 40000;
  float grip = 1.3f;            // tyre friction coefficient
  float rollInfluence = 0.08f;  // how much side forces roll the body (1: fully)
  // Front left, front right, rear left, rear right; optional.
  std::vector<Ref<Transform>> wheelVisuals;

  // --- switches ---
  bool engineOnStart = false;  // start the engine when the car starts
  bool controllable = false;   // the player's inputs drive it
  bool engineRunning = false;

  // Commands of a driver that is not the player, read while not controllable: throttle
  // -1 (reverse) .. 1, steer -1 (left) .. 1, brake 0 .. 1.
  struct Commands {
    float throttle = 0;
    float steer = 0;
    float brake = 0;
    bool handbrake = false;
  };
  void SetCommands(const Commands& c) { commands_ = c; }

  // The named message: turns the engine on.
  void StartEngine();

  // --- read-outs (dashboard, sounds, drivers) ---
  // Metres per second along the car's forward axis (negative backwards).
  float speed() const { return speed_; }
  float rpm() const { return rpm_; }
  // 1..n forward, -1 reverse, 0 neutral.
  int gear() const { return gear_; }
  // 0 (gripping) .. 1 (sliding), the worst wheel on the ground.
  float skid() const { return skid_; }
  int wheelsOnGround() const { return wheelsOnGround_; }
  float steerAngle() const { return steer_; }

  CarController();
  ~CarController() override;

  static void Describe(Meta<CarController>& m);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  struct Vehicle;

 private:
  Commands ReadCommands() const;
  bool Attach();
  void Detach();
  float EngineTorque(float rpm) const;
  float DriveRatio() const;
  void Shift(float wheelRpm);

  Ref<Rigidbody> body_;
  std::unique_ptr<Vehicle> vehicle_;
  Commands commands_;
  float speed_ = 0, rpm_ = 0, skid_ = 0, steer_ = 0;
  int gear_ = 1, wheelsOnGround_ = 0;
  bool reported_ = false;
};

}  // namespace dt
