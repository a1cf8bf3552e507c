#pragma once
// Turns the player's body about the world vertical from the "Mouse X" drag, with a lower
// sensitivity while aiming, a self-returning kick, blending towards the target yaw, and
// facing the ladder while the player climbs.
#include "platform/core/GameObject.h"

class playerrotate : public dt::Behaviour {
 public:
  float sensitivityX = 6;
  float minimumX = -360;
  float maximumX = 360;
  float rotationX = 0;
  float aimSens = 0.1f;
  float normalSens = 6;
  bool climbing = false;
  bool stop = false;
  float offsetX = 0;
  float totalOffsetX = 0;
  float resetSpeed = 12;
  float resetDelay = 0;
  float maxKickback = 0;
  float smoothFactor = 0.2f;
  dt::Quaternion tRotation;
  dt::Vector3 ladderforward;
  dt::Quaternion originalRotation;
  dt::Quaternion ladderrotation;

  static void Describe(dt::Meta<playerrotate>& m);

  // Wraps once by 360 towards the range, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The look blend both look components share: a spherical step from `current` towards
  // `target`, slower while a large kick is still to be returned.
  static dt::Quaternion BlendStep(const dt::Quaternion& current, const dt::Quaternion& target,
                                  float totalOffset, float smoothFactor, float deltaTime);

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  // The body's rotation as this component last left it; a different one at the next step
  // means someone placed the body (the level's spawn point, a vehicle exit).
  dt::Quaternion written_;
};
