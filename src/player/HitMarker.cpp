#include "player/HitMarker.h"

#include "platform/core/Time.h"

void HitMarker::Describe(dt::Meta<HitMarker>& m) {
  m.field("mark", &HitMarker::mark);
  m.field("color", &HitMarker::color);
  m.field("headColor", &HitMarker::headColor);
  m.field("duration", &HitMarker::duration);
}

void HitMarker::OnEnable() {
  left_ = 0;
  if (dt::Image* i = mark.get()) i->gameObject().SetActive(false);
}

void HitMarker::Hit(bool head) {
  dt::Image* i = mark.get();
  if (!i) return;
  // A head hit keeps its colour over the body hits of the same burst.
  if (head || left_ <= 0) i->color = head ? headColor : color;
  left_ = duration;
  i->gameObject().SetActive(true);
}

bool HitMarker::showing() const {
  const dt::Image* i = mark.get();
  return i && i->gameObject().activeSelf();
}

void HitMarker::Update() {
  if (left_ <= 0) return;
  // Real time: a hit that ends the level still clears while the game is frozen.
  left_ -= worldTime().unscaledDeltaTime;
  if (left_ > 0) return;
  left_ = 0;
  if (dt::Image* i = mark.get()) i->gameObject().SetActive(false);
}

REGISTER_COMPONENT(HitMarker);
