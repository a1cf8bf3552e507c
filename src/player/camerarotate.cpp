/*
 * Turns vertical drag into a pitch angle, adds any kick and its gradual return, and blends the
 * camera towards the result. rotationY holds the wanted pitch, while totalOffsetY holds the kick
 * still to be given back. Each frame first settles the return, then limits the pitch, then adds
 * kick and sway.
 */
#include "player/camerarotate.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/playerrotate.h"

using dt::Quaternion;
using dt::Vector3;
using dt::Mathf::Clamp;

void camerarotate::Describe(dt::Meta<camerarotate>& m) {
  m.field("sensitivityY", &camerarotate::sensitivityY);
  m.field("minimumY", &camerarotate::minimumY);
  m.field("maximumY", &camerarotate::maximumY);
  m.field("rotationY", &camerarotate::rotationY);
  m.field("aimSens", &camerarotate::aimSens);
  m.field("normalSens", &camerarotate::normalSens);
  m.field("stop", &camerarotate::stop);
  m.field("offsetY", &camerarotate::offsetY);
  m.field("totalOffsetY", &camerarotate::totalOffsetY);
  m.field("resetSpeed", &camerarotate::resetSpeed);
  m.field("resetDelay", &camerarotate::resetDelay);
  m.field("maxKickback", &camerarotate::maxKickback);
  m.field("smoothFactor", &camerarotate::smoothFactor);
  m.field("tRotation", &camerarotate::tRotation);
  m.field("idleSway", &camerarotate::idleSway);
  m.field("originalRotation", &camerarotate::originalRotation);
  m.message("dorecoil", &camerarotate::dorecoil);
}

// One wrap handles angles within a turn of the range: 370 becomes 10, but 800 becomes 440 and is
// simply clamped to max.
float camerarotate::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return Clamp(angle, min, max);
}

void camerarotate::dorecoil(float /*recoil*/) {}

void camerarotate::Start() {
  originalRotation = transform().localRotation();
}

void camerarotate::Update() {
  if (worldTime().timeScale < 0.2f) return;
  static const dt::InputAxis kMouseY = dt::Input::Axis("Mouse Y");
  static const dt::InputButton kAim = dt::Input::Button("Aim");

  // One flip per press: flipping every frame the key is held left the pointer shown or
  // hidden by chance, after how many frames the press lasted.
  if (dt::Input::GetKeyDown(dt::KeyCode::Escape)) stop = !stop;
  dt::Cursor::lockState = dt::CursorLockMode::None;
  if (stop) dt::Cursor::visible = true;

  const float frame = worldTime().deltaTime;
  if (dt::Input::GetButton(kAim)) {
    sensitivityY = aimSens;
    idleSway = 0;
  } else {
    sensitivityY = normalSens;
    idleSway = 0.01f;
  }
  const float drag = dt::Input::GetAxis(kMouseY) * sensitivityY;
  rotationY += drag;

  // The share of the kick returned this frame, never more than is outstanding: at 12 degrees a
  // second a 0.02 s frame returns 0.24.
  float r = Clamp(resetSpeed * frame, 0.0f, totalOffsetY);
  if (resetDelay > 0) {
    resetDelay = Clamp(resetDelay - frame, 0.0f, resetDelay);
    r = 0;
  }
  // At the cap no more kick is added, and halving the delay lets the return begin sooner.
  if (totalOffsetY >= maxKickback) {
    offsetY = 0;
    resetDelay *= 0.5f;
  } else {
    totalOffsetY += offsetY;
  }
  // The limits apply before the kick and its return, so a kick can pass maximumY until the next
  // frame clamps it.
  rotationY = ClampAngle(rotationY, minimumY, maximumY) + offsetY - r;
  // A downward drag pays off the outstanding kick, or the return would lower the view again for
  // what the player already corrected: 3 outstanding and a drag of -1 leave 2.
  if (drag < 0) totalOffsetY += drag;
  rotationY += std::sin(worldTime().time) * idleSway;
  totalOffsetY = std::max(totalOffsetY - r, 0.0f);

  tRotation = originalRotation * Quaternion::AngleAxis(rotationY, Vector3{-1, 0, 0});
  dt::Transform& t = transform();
  const Vector3 current = t.localEulerAngles();
  const Quaternion q =
      playerrotate::BlendStep(t.localRotation(), tRotation, totalOffsetY, smoothFactor, frame);
  // Only the pitch is written; yaw and roll keep the values they had before the blend.
  t.SetLocalEulerAngles({q.eulerAngles().x, current.y, current.z});
}

REGISTER_COMPONENT(camerarotate);
