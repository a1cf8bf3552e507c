#pragma once
// The bike package's riding model: a Rigidbody held upright on a ray-cast spring (the
// wheels), driven along its heading with a grip limit on the sideways slip. It steers by
// the front wheel's angle over the wheelbase, leans into turns as far as the turn's
// sideways pull asks (within maxLean), lifts its front on full throttle from low speed
// (a wheelie) and its rear under hard braking at speed (a stoppie), within limits. An
// impact that takes more than crashSpeed off it in one step throws the rider: it falls on
// its side, sends "RiderThrown" to its object and stands up again after recoverTime. The
// lean and the lifts are drawn by turning `leanPivot` (the model and the rider); the body
// itself stays upright. While `controllable` it reads the player's named inputs.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Rigidbody;

class BikeController : public Behaviour {
 public:
  // --- scene data: drive ---
  float acceleration = 7.5f;  // m/s per second at full throttle from standing
  float topSpeed = 34;        // m/s; the pull fades to nothing there
  float reverseTopSpeed = 3;  // walking it backwards
  float brakeDecel = 11;      // m/s per second, front and rear brake together
  float rearBrakeDecel = 5;   // the rear brake alone ("Handbrake")
  float rollingDecel = 0.7f;  // coasting
  float airDrag = 0.0025f;    // per metre: deceleration = airDrag * speed squared
  // --- steering and grip ---
  float wheelbase = 1.45f;
  float maxSteerAngle = 32;       // degrees, standing still
  float highSpeedSteerAngle = 5;  // degrees at steerNarrowSpeed and above
  float steerNarrowSpeed = 26;
  float steerRate = 150;  // degrees per second the front wheel turns
  float grip = 13;        // most sideways pull the tyres hold (m/s squared)
  // --- suspension: the origin rides rideHeight above the ground ---
  float rideHeight = 0.35f;
  float springRate = 140;  // per second squared
  float springDamping = 16;
  // --- lean and lifts (degrees, degrees per second) ---
  float maxLean = 42;
  float leanRate = 6;  // how fast the lean follows the turn (per second)
  float maxWheelie = 32;
  float wheelieRate = 45;
  float wheelieSpeed = 12;  // full throttle below this lifts the front
  float maxStoppie = 18;
  float stoppieRate = 60;
  float stoppieSpeed = 9;  // a hard brake above this lifts the rear
  float settleRate = 70;   // a lifted wheel comes down at this rate
  // --- crash ---
  float crashSpeed = 9;     // m/s taken off in one step by an impact
  float recoverTime = 2;    // seconds on its side before it stands up
  float throwUp = 3;        // the rider leaves upwards at this speed (m/s)
  float throwShare = 0.6f;  // and forwards at this share of the bike's speed
  // The model and the rider, turned by the lean and the lifts; optional.
  Ref<Transform> leanPivot;

  bool controllable = false;  // the player's inputs ride it
  bool engineRunning = false;

  // A rider who is not the player: throttle -1..1 (below 0: brake, then back), steer
  // -1 (left)..1, brake 0..1 (both brakes), rearBrake 0..1.
  struct Commands {
    float throttle = 0;
    float steer = 0;
    float brake = 0;
    float rearBrake = 0;
  };
  void SetCommands(const Commands& c) { commands_ = c; }
  void StartEngine() { engineRunning = true; }
  // Stands a fallen bike up at once, still.
  void Recover();

  // --- read-outs ---
  float speed() const { return speed_; }  // along the heading, m/s
  float lean() const { return lean_; }    // degrees, + to the right
  float pitch() const { return pitch_; }  // degrees, + front up (wheelie), - rear up
  float steerAngle() const { return steer_; }
  bool grounded() const { return grounded_; }
  bool crashed() const { return crashed_; }
  float skid() const { return skid_; }  // 0 gripping .. 1 sliding
  int crashes() const { return crashes_; }
  // Where the last crash sent the rider (world m/s).
  Vector3 thrownVelocity() const { return thrown_; }

  static void Describe(Meta<BikeController>& m);

  void OnEnable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  Commands ReadCommands() const;
  void Crash(const Vector3& before);
  float Lifts(const Commands& c, float dt);

  Ref<Rigidbody> body_;
  Commands commands_;
  Vector3 lastSet_{};  // the velocity the last step asked for
  bool haveLast_ = false;
  float speed_ = 0, lean_ = 0, pitch_ = 0, steer_ = 0, skid_ = 0, fallen_ = 0;
  bool grounded_ = false, crashed_ = false, reported_ = false;
  float crashedAt_ = 0;
  int crashes_ = 0;
  Vector3 thrown_{};
};

}  // namespace dt
