/*
 * Steers an object's yaw once a frame from horizontal mouse input. Update adds the input and any
 * kick to rotationX, builds a target rotation from it relative to originalRotation, and lets
 * BlendStep move the body towards that target. The kick still to be handed back is tracked in
 * totalOffsetX and returned over later frames. The next frame compares the body with written_, so
 * Start fills both rotations before the first Update.
 */
#include "player/playerrotate.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

using dt::Quaternion;
using dt::Vector3;
using dt::Mathf::Clamp;

void playerrotate::Describe(dt::Meta<playerrotate>& m) {
  m.field("sensitivityX", &playerrotate::sensitivityX);
  m.field("minimumX", &playerrotate::minimumX);
  m.field("maximumX", &playerrotate::maximumX);
  m.field("rotationX", &playerrotate::rotationX);
  m.field("aimSens", &playerrotate::aimSens);
  m.field("normalSens", &playerrotate::normalSens);
  m.field("climbing", &playerrotate::climbing);
  m.field("stop", &playerrotate::stop);
  m.field("offsetX", &playerrotate::offsetX);
  m.field("totalOffsetX", &playerrotate::totalOffsetX);
  m.field("resetSpeed", &playerrotate::resetSpeed);
  m.field("resetDelay", &playerrotate::resetDelay);
  m.field("maxKickback", &playerrotate::maxKickback);
  m.field("smoothFactor", &playerrotate::smoothFactor);
  m.field("tRotation", &playerrotate::tRotation);
  m.field("ladderforward", &playerrotate::ladderforward);
  m.field("originalRotation", &playerrotate::originalRotation);
  m.field("ladderrotation", &playerrotate::ladderrotation);
}

float playerrotate::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return Clamp(angle, min, max);
}

Quaternion playerrotate::BlendStep(const Quaternion& current, const Quaternion& target,
                                   float totalOffset, float smoothFactor, float deltaTime) {
  // A scene smoothing factor of 0 would divide by zero: it means no smoothing at all.
  if (smoothFactor <= 0) return target;
  // With a smoothFactor below 1 the weight takes one of two values. At 0.2, an offset of 0 gives 1
  // and a step of 125 * deltaTime, while an offset of 6 gives 1.2, capped to 0.2, and a step of 25
  // * deltaTime.
  float w = totalOffset * smoothFactor;
  if (w < 1)
    w = 1;
  else if (w > smoothFactor)
    w = smoothFactor;
  return Quaternion::Slerp(current, target, w * deltaTime * 25 / smoothFactor);
}

void playerrotate::Start() {
  originalRotation = transform().localRotation();
  written_ = originalRotation;
}

void playerrotate::Update() {
  if (worldTime().timeScale < 0.25f) return;
  static const dt::InputAxis kMouseX = dt::Input::Axis("Mouse X");
  static const dt::InputButton kAim = dt::Input::Button("Aim");

  // One flip per press: flipping every frame the key is held left the pointer shown or
  // hidden by chance, after how many frames the press lasted.
  if (dt::Input::GetKeyDown(dt::KeyCode::Escape)) stop = !stop;
  dt::Cursor::lockState = dt::CursorLockMode::None;
  if (stop) dt::Cursor::visible = true;

  // A body placed from outside faces where it was placed: the yaw is measured from there.
  dt::Transform& t = transform();
  // The absolute value is needed because q and -q are the same rotation. The tolerance ignores
  // differences below roughly 0.16 degrees.
  if (std::fabs(dt::Quaternion::Dot(t.localRotation(), written_)) < 1 - 1e-6f) {
    originalRotation = t.localRotation();
    rotationX = 0;
  }

  const float frame = worldTime().deltaTime;
  sensitivityX = dt::Input::GetButton(kAim) ? aimSens : normalSens;
  const float mouse = dt::Input::GetAxis(kMouseX);
  rotationX += mouse * sensitivityX;

  // The share of the kick returned this frame, limited so that it can't overshoot: at resetSpeed
  // 12 and a 0.02 s frame, an offset of 3 returns 0.24 and an offset of 0.1 returns 0.1.
  float r = totalOffsetX > 0 ? Clamp(resetSpeed * frame, 0.0f, totalOffsetX)
                             : Clamp(-(resetSpeed * frame), totalOffsetX, 0.0f);
  if (resetDelay > 0) {
    resetDelay = Clamp(resetDelay - frame, 0.0f, resetDelay);
    r = 0;
  }
  if (dt::Random::value() < 0.5f) offsetX = -offsetX;
  if ((0 <= totalOffsetX && totalOffsetX < maxKickback) ||
      (-maxKickback < totalOffsetX && totalOffsetX <= 0))
    totalOffsetX += offsetX;
  else
    resetDelay *= 0.5f;

  rotationX = ClampAngle(rotationX, minimumX, maximumX) + offsetX - r;
  // Turning left already works off the offset by hand, so that much is not returned again.
  if (mouse < 0) totalOffsetX += mouse * sensitivityX;
  totalOffsetX = std::max(totalOffsetX - r, 0.0f);

  if (climbing) {
    ladderrotation = Quaternion::LookRotation(ladderforward, Vector3::up());
    tRotation = ladderrotation;
    // Yaw restarts from the ladder's facing, so stepping off doesn't swing the body back to its
    // old heading.
    originalRotation = ladderrotation;
    rotationX = 0;
  } else {
    tRotation = originalRotation * Quaternion::AngleAxis(rotationX, Vector3::up());
  }
  t.SetLocalRotation(BlendStep(t.localRotation(), tRotation, totalOffsetX, smoothFactor, frame));
  written_ = t.localRotation();
}

void playerrotate::OnApplicationQuit() {
  dt::Cursor::lockState = dt::CursorLockMode::None;
}

REGISTER_COMPONENT(playerrotate);
