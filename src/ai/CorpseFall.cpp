/*
 * Topples a set of transforms together by turning their recorded local poses about the parent's
 * origin. Fall records the poses and starts the Falling sequence, which calls Place each frame
 * with the share of fallTime elapsed.
 */
#include "ai/CorpseFall.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using dt::Quaternion;
using dt::Vector3;

void CorpseFall::Describe(dt::Meta<CorpseFall>& m) {
  m.field("parts", &CorpseFall::parts);
  m.field("fallAngle", &CorpseFall::fallAngle);
  m.field("fallTime", &CorpseFall::fallTime);
  m.field("restHeight", &CorpseFall::restHeight);
}

void CorpseFall::Fall() {
  // A second call would record tilted poses as the start and tip the body further.
  if (falling_ || fallen_) return;
  start_.clear();
  start_.reserve(parts.size());
  for (const dt::Ref<dt::Transform>& p : parts) {
    const dt::Transform* t = p.get();
    // An empty part still takes a slot, so start_ and parts keep matching indices.
    start_.push_back(t ? Pose{t->localPosition(), t->localRotation()} : Pose{});
  }
  falling_ = true;
  StartSequence(Falling());
}

void CorpseFall::Place(float t) {
  // Falling speeds up as it goes, as a toppling body does.
  const float e = t * t;
  // Halfway, t = 0.5 gives e = 0.25: with the defaults, a tilt of 22.5 degrees and a lift of
  // 0.0875.
  const Quaternion tilt = Quaternion::AngleAxis(-fallAngle * e, Vector3::right());
  const Vector3 lift = Vector3::up() * (restHeight * e);
  for (std::size_t i = 0; i < parts.size() && i < start_.size(); ++i)
    if (dt::Transform* p = parts[i].get()) {
      p->SetLocalPosition(tilt * start_[i].position + lift);
      p->SetLocalRotation(tilt * start_[i].rotation);
    }
}

dt::Sequence CorpseFall::Falling() {
  for (float elapsed = 0; elapsed < fallTime; elapsed += worldTime().deltaTime) {
    Place(elapsed / fallTime);
    co_await NextFrame();
  }
  // The loop stops short of t = 1, so the final pose is set exactly here. With a fallTime of zero
  // the loop is skipped and nothing is divided by it.
  Place(1);
  falling_ = false;
  fallen_ = true;
}

REGISTER_COMPONENT(CorpseFall);
