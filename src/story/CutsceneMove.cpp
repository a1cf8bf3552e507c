/*
 * Each enable records a start position, and each late update places the object at that start plus
 * an eased share of `travel`, so frame steps add no drift.
 */
#include "story/CutsceneMove.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void CutsceneMove::Describe(dt::Meta<CutsceneMove>& m) {
  m.field("travel", &CutsceneMove::travel);
  m.field("duration", &CutsceneMove::duration);
  m.field("target", &CutsceneMove::target);
}

void CutsceneMove::OnEnable() {
  start_ = transform().localPosition();
  elapsed_ = 0;
}

void CutsceneMove::LateUpdate() {
  elapsed_ += worldTime().deltaTime;
  // A duration of zero or less jumps straight to the end.
  const float u = duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  // Smoothstep: u = 0.25 gives 0.0625 * 2.5, about 0.16 of the way.
  const float eased = u * u * (3 - 2 * u);
  transform().SetLocalPosition(start_ + travel * eased);
  if (dt::Transform* t = target.get()) transform().LookAt(*t);
}

REGISTER_COMPONENT(CutsceneMove);
