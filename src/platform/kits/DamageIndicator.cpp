/*
 * Keeps one slot per mark, at the same index, with a hit's source, strength and start time.
 * Activate fills the slots in turn; Update fades and places the running marks anew each frame, so
 * they follow both the clock and the turning view. A negative start time means the slot is free.
 */
#include "platform/kits/DamageIndicator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

namespace dt {

void DamageIndicator::Describe(Meta<DamageIndicator>& m) {
  m.field("marks", &DamageIndicator::marks);
  m.field("radius", &DamageIndicator::radius);
  m.field("duration", &DamageIndicator::duration);
  m.field("classicColor", &DamageIndicator::classicColor);
}

void DamageIndicator::Awake() {
  // Slots index marks from here on, so marks must not shrink afterwards.
  slots_.assign(marks.size(), Slot{});
  for (std::size_t i = 0; i < marks.size(); ++i) Show(i, 0);
}

Transform* DamageIndicator::View() const {
  if (!view_) {
    GameObject* cam = gameObject().world().FindWithTag("MainCamera");
    view_ = cam ? &cam->transform() : nullptr;
  }
  return view_.get();
}

float DamageIndicator::AngleTo(const Vector3& source) const {
  const Transform* view = View();
  if (!view) return 0;
  const Transform& t = *view;
  Vector3 fwd = t.forward();
  Vector3 to = source - t.position();
  // Without height only the bearing counts; a source straight above or below gives 0.
  fwd.y = 0;
  to.y = 0;
  if (fwd.sqrMagnitude() < 1e-8f || to.sqrMagnitude() < 1e-8f) return 0;
  return Vector3::SignedAngle(fwd, to, Vector3::up());
}

void DamageIndicator::Activate(const std::string& key, const Vector3& source, float strength) {
  if (key != "Classic") {
    if (!reportedKey_) {
      reportedKey_ = true;
      Log::Error("DamageIndicator on '" + gameObject().Path() + "': no style named " + key);
    }
    return;
  }
  if (slots_.empty()) return;
  Slot& s = slots_[next_];
  // With three marks the fourth hit takes over the first, even while that is still fading.
  next_ = (next_ + 1) % slots_.size();
  s = {source, strength, worldTime().unscaledTime};
}

int DamageIndicator::activeMarks() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (s.started >= 0) ++n;
  return n;
}

void DamageIndicator::Show(std::size_t i, float alpha) {
  Image* img = marks[i].get();
  if (!img) return;
  Color c = classicColor;
  c.a *= alpha;
  img->color = c;
  img->SetEnabled(alpha > 0);
}

void DamageIndicator::Update() {
  const float now = worldTime().unscaledTime;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.started < 0) continue;
    const float age = now - s.started;
    // Also catches a duration of 0 before the division below.
    if (age >= duration) {
      s.started = -1;
      Show(i, 0);
      continue;
    }
    // Strength 0.5 at half the duration gives 0.25, which Show multiplies into the colour's own
    // alpha.
    Show(i, Mathf::Clamp01(s.strength) * (1 - age / duration));
    Image* img = marks[i].get();
    UIRect* rect = img ? img->gameObject().GetComponent<UIRect>() : nullptr;
    if (!rect) continue;
    const float a = AngleTo(s.source) * Mathf::Deg2Rad;
    // Sine drives x and cosine y: with radius 250, 0 degrees lands at (0, 250) and 90 at (250, 0).
    rect->anchoredPosition = {std::sin(a) * radius, std::cos(a) * radius};
  }
}

REGISTER_COMPONENT(DamageIndicator);

}  // namespace dt
