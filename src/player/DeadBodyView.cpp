/*
 * Blends the camera from the pose captured at Start to the ground height and full roll, and stops
 * writing the transform once the fall is complete.
 */
#include "player/DeadBodyView.h"

#include "platform/core/Time.h"

void DeadBodyView::Describe(dt::Meta<DeadBodyView>& m) {
  m.field("groundHeight", &DeadBodyView::groundHeight);
  m.field("fallTime", &DeadBodyView::fallTime);
  m.field("roll", &DeadBodyView::roll);
}

void DeadBodyView::Start() {
  const dt::Transform& t = transform();
  from_ = t.localPosition();
  fromRotation_ = t.localRotation();
}

void DeadBodyView::Update() {
  if (down_) return;
  elapsed_ += worldTime().deltaTime;
  // A fall time of zero or less lands at once. With fallTime 1, half a second gives k 0.5 and drop
  // 0.25.
  const float k = fallTime > 0 ? dt::Mathf::Clamp01(elapsed_ / fallTime) : 1;
  // Slow at first, then faster, as a body gives way.
  const float drop = k * k;
  dt::Transform& t = transform();
  t.SetLocalPosition({from_.x, dt::Mathf::Lerp(from_.y, groundHeight, drop), from_.z});
  t.SetLocalRotation(fromRotation_ *
                     dt::Quaternion::AngleAxis(roll * drop, dt::Vector3::forward()));
  down_ = k >= 1;
}

REGISTER_COMPONENT(DeadBodyView);
