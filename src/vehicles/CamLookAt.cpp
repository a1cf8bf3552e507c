/*
 * Turns its object every frame so that its forward axis points at the main camera.
 */
#include "vehicles/CamLookAt.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

void CamLookAt::Update() {
  const dt::Camera* cam = dt::Camera::main(world());
  if (!cam) return;
  const dt::Vector3 to = cam->transform().position() - transform().position();
  // Closer than about 0.1 mm there is no usable direction, so the last rotation stays.
  if (to.sqrMagnitude() < 1e-8f) return;
  transform().SetRotation(dt::Quaternion::LookRotation(to.normalized(), dt::Vector3::up()));
}

REGISTER_COMPONENT(CamLookAt);
