/*
 * Slides its object along `travel` from the position it had when enabled, then turns it to the
 * target.
 */
#include "story/CameraDolly.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void CameraDolly::Describe(dt::Meta<CameraDolly>& m) {
  m.field("travel", &CameraDolly::travel);
  m.field("duration", &CameraDolly::duration);
  m.field("target", &CameraDolly::target);
}

void CameraDolly::OnEnable() {
  start_ = transform().localPosition();
  elapsed_ = 0;
}

void CameraDolly::LateUpdate() {
  elapsed_ += dt::Time::deltaTime;
  // A zero or negative duration jumps straight to the end and avoids the division.
  const float u = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  // Smoothstep, slow at both ends: u = 0.25 gives 0.15625.
  const float eased = u * u * (3 - 2 * u);
  transform().SetLocalPosition(start_ + travel * eased);
  if (dt::Transform* t = target.get()) transform().LookAt(*t);
}

REGISTER_COMPONENT(CameraDolly);
