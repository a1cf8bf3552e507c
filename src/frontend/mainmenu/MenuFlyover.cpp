/*
 * Holds one angle that LateUpdate advances and Place turns into a position and a facing; OnEnable
 * starts it again from startAngle.
 */
#include "frontend/mainmenu/MenuFlyover.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void MenuFlyover::Describe(dt::Meta<MenuFlyover>& m) {
  m.field("pivot", &MenuFlyover::pivot);
  m.field("radius", &MenuFlyover::radius);
  m.field("height", &MenuFlyover::height);
  m.field("degreesPerSecond", &MenuFlyover::degreesPerSecond);
  m.field("startAngle", &MenuFlyover::startAngle);
}

void MenuFlyover::OnEnable() {
  angle_ = startAngle;
  Place();
}

void MenuFlyover::LateUpdate() {
  // The wrap keeps the angle small, so a long stay costs no float precision: 359.5 plus 1 becomes
  // 0.5.
  angle_ = std::fmod(angle_ + degreesPerSecond * worldTime().unscaledDeltaTime, 360.0f);
  Place();
}

void MenuFlyover::Place() {
  const float a = angle_ * 3.14159265f / 180.0f;
  transform().SetPosition(pivot + dt::Vector3(std::sin(a) * radius, height, std::cos(a) * radius));
  transform().LookAt(pivot);
}

REGISTER_COMPONENT(MenuFlyover);
