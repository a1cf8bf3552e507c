#pragma once
// A simulated body. While enabled on an active object it carries the solid colliders on its
// object and below it (down to the next Rigidbody). A dynamic body writes its pose to the
// Transform after every fixed step; a kinematic one follows its Transform (or MovePosition)
// and pushes dynamic bodies without being pushed. The centre of mass is the object's origin.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

namespace detail {
struct BodyState;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <>
struct EnumNames<ForceMode> {
  static std::vector<std::string> Get() {
    return {"Force", "Acceleration", "Impulse", "VelocityChange"};
  }
};

// Bits of Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // Read at every fixed step, so they may be changed at any time.
  float mass = 1.0f;
  float drag = 0.0f;          // linear: v *= 1 / (1 + drag * dt) per step
  float angularDrag = 0.05f;  // the same for spin
  // Spin cap in radians per second: a push meant for a heavier body must not set a small one
  // spinning so fast that its first contact throws it away.
  float maxAngularVelocity = 7.0f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  int constraints = RigidbodyConstraints::None;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  // The body's pose in the simulation (the Transform's after each step).
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 worldCenterOfMass() const { return position(); }
  // Velocity of the body's material at a world point.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Forces act during the next fixed step; impulses and velocity changes at once.
  // Kinematic and disabled bodies ignore them.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position,
                          ForceMode mode = ForceMode::Force);
  // A blast at `position`: the push points from the blast (lowered by upwardsModifier) to
  // the centre of mass and falls off linearly to nothing at `radius` (radius 0: no falloff).
  // Bodies whose centre of mass is farther than `radius` are not touched.
  void AddExplosionForce(float explosionForce, const Vector3& position, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // Kinematic: the body moves there during the next step, pushing what it meets.
  // Dynamic: teleports there at the next step, keeping its velocity.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Meta<Rigidbody>& m);

 private:
  // The physics world and its parts keep the Bullet side of it.
  friend class PhysicsWorld;
  friend class ContactDispatcher;
  friend class PhysicsSync;
  // Velocity factor per axis from the constraints (0 for a frozen axis).
  Vector3 LinearFactor() const;
  Vector3 AngularFactor() const;

  detail::BodyState* state_ = nullptr;
  // Kept while the body is out of the world, applied when it joins.
  Vector3 pendingVelocity_{};
  Vector3 pendingAngularVelocity_{};
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_{};
  Quaternion moveRotation_{};
};

}  // namespace dt
