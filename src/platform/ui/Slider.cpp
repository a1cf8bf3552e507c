/*
 * Keeps a number within limits and shows it by moving the anchors of the fill and handle
 * rectangles. SetNormalizedValue goes through SetValue, which goes through SetValueWithoutNotify,
 * so clamping and redrawing happen in one place and only SetValue runs the event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIRect.h"

namespace dt {

float Slider::Clamp(float v) const {
  // Sorting the limits lets minValue 10 with maxValue 0 work as the range 0 to 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  float before = value();
  SetValueWithoutNotify(v);
  // Compares clamped values, so setting 5 on a 0..1 slider already at 1 runs no event.
  if (value() != before) onValueChanged.Invoke(EventName("onValueChanged"), value());
}

void Slider::SetValueWithoutNotify(float v) {
  if (std::isnan(v)) return;
  value_ = Clamp(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  return minValue == maxValue ? 0.0f : Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) {
  // Reversed limits keep their direction: from 10 to 0, t = 0.25 gives 7.5, which SetValue rounds
  // to 8 for whole numbers.
  SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft
                 ? 0
                 : 1;
  auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (UIRect* f = fillRect.get()) {
    // Both axes are stretched first, then the slider's axis is overwritten. At t = 0.25 the fill
    // spans 0..0.25 left to right, or 0.75..1 right to left.
    f->anchorMin = {0, 0};
    f->anchorMax = {1, 1};
    set(f->anchorMin, reverse ? 1 - t : 0);
    set(f->anchorMax, reverse ? 1 : t);
  }
  if (UIRect* h = handleRect.get()) {
    // Along the slider's axis both anchors get the same number, which pins the handle to a point.
    h->anchorMin = {0, 0};
    h->anchorMax = {1, 1};
    set(h->anchorMin, reverse ? 1 - t : t);
    set(h->anchorMax, reverse ? 1 - t : t);
  }
}

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

void Slider::Describe(Meta<Slider>& m) {
  m.inherit<Selectable>();
  m.field("minValue", &Slider::minValue);
  m.field("maxValue", &Slider::maxValue);
  m.field("wholeNumbers", &Slider::wholeNumbers);
  // Registered as the stored field, so loaded data skips the clamp until OnLoad applies it.
  m.field("value", &Slider::value_);
  m.field("direction", &Slider::direction);
  m.field("fillRect", &Slider::fillRect);
  m.field("handleRect", &Slider::handleRect);
  m.field("onValueChanged", &Slider::onValueChanged);
}

REGISTER_COMPONENT(Slider);

}  // namespace dt
