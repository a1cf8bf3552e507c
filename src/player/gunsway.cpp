/*
 * Turns the root object's change of angle in each frame into a small tilt of this object, and
 * eases its local rotation towards that tilt, so it settles again once the root stops turning.
 */
#include "player/gunsway.h"

#include "platform/core/Time.h"

namespace {
// An angle change brought into -180..180 degrees.
float Wrapped(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}
}  // namespace

void gunsway::Describe(dt::Meta<gunsway>& m) {
  m.field("root", &gunsway::root);
  m.field("speed", &gunsway::speed);
  m.field("x", &gunsway::x);
  m.field("y", &gunsway::y);
  m.field("oldY", &gunsway::oldY);
  m.field("oldX", &gunsway::oldX);
}

void gunsway::Start() {
  if (const dt::GameObject* r = root.get()) {
    const dt::Vector3 e = r->transform().eulerAngles();
    oldX = e.x;
    oldY = e.y;
  }
}

void gunsway::Update() {
  const dt::GameObject* r = root.get();
  if (!r) return;
  const dt::Vector3 e = r->transform().eulerAngles();
  // Wrapping keeps a turn across 0 degrees small: from 350 to 10 the raw change is -340, which
  // becomes 20, so x is 0.2.
  x = Wrapped(e.x - oldX) / 100;
  y = Wrapped(e.y - oldY) / 150;
  dt::Transform& t = transform();
  const dt::Quaternion now = t.localRotation();
  const dt::Quaternion target{x, y, now.z, now.w};
  t.SetLocalRotation(dt::Quaternion::Slerp(now, target, worldTime().deltaTime * speed));
  oldY = e.y;
  oldX = e.x;
}

REGISTER_COMPONENT(gunsway);
