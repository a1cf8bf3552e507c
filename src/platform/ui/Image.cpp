/*
 * Keeps the fill fraction within 0..1 and shrinks the rectangle to it for straight fills.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace dt {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

Rect Image::FilledRect(const Rect& r) const {
  if (type != ImageType::Filled) return r;
  Rect out = r;
  if (fillMethod == FillMethod::Horizontal) {
    out.width = r.width * fillAmount_;
    // Filling from the right keeps the right edge: x 10, width 100 and amount 0.25 give width 25
    // at x 85. Any origin other than 1 keeps the left edge.
    if (fillOrigin == 1) out.x = r.x + r.width - out.width;
  } else if (fillMethod == FillMethod::Vertical) {
    out.height = r.height * fillAmount_;
    if (fillOrigin == 1) out.y = r.y + r.height - out.height;
  }
  return out;
}

void Image::Describe(Meta<Image>& m) {
  m.inherit<Graphic>();
  m.field("sprite", &Image::sprite);
  m.field("type", &Image::type);
  m.field("fillMethod", &Image::fillMethod);
  m.field("fillAmount", &Image::fillAmount_);
  m.field("fillOrigin", &Image::fillOrigin);
  m.field("fillClockwise", &Image::fillClockwise);
  m.field("preserveAspect", &Image::preserveAspect);
}

REGISTER_COMPONENT(Image);

}  // namespace dt
