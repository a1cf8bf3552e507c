#pragma once
// Tilts the player's camera from the "Mouse Y" drag, with a lower sensitivity while aiming,
// a self-returning kick, an idle sway and blending towards the target pitch.
#include "platform/core/GameObject.h"

class camerarotate : public dt::Behaviour {
 public:
  float sensitivityY = 6;
  float minimumY = -70;
  float maximumY = 70;
  float rotationY = 0;
  float aimSens = 0.1f;
  float normalSens = 6;
  bool stop = false;
  float offsetY = 0;
  float totalOffsetY = 0;
  float resetSpeed = 12;
  float resetDelay = 0;
  float maxKickback = 0;
  float smoothFactor = 0.2f;
  dt::Quaternion tRotation;
  float idleSway = 0.01f;
  dt::Quaternion originalRotation;

  static void Describe(dt::Meta<camerarotate>& m);

  // Wraps once by 360 towards the range, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);

  // Answers "dorecoil" from the player's hits; the camera does not move on it.
  void dorecoil(float recoil);

  void Start() override;
  void Update() override;
};
