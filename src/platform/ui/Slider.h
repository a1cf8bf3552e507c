#pragma once
// A value between minValue and maxValue (health bars, loading progress). The value is
// always kept in range; the fill rectangle follows it.
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIBinding.h"

namespace dt {

class UIRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static std::vector<std::string> Get() {
    return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
  }
};

class Slider final : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UIRect> fillRect;    // stretched from the start edge to the value
  Ref<UIRect> handleRect;  // anchored at the value
  UIEvent<float> onValueChanged;

  // In [minValue, maxValue] (either order), rounded when wholeNumbers; reads the current
  // limits, so it stays in range when they change.
  float value() const { return Clamp(value_); }
  // Clamps, moves the fill and runs onValueChanged when the value changes. NaN is ignored.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 across the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnLoad() override { SetValueWithoutNotify(value_); }
  void Awake() override;
  static void Describe(Meta<Slider>& m);

 private:
  float Clamp(float v) const;
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace dt
