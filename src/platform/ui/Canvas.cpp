#include "platform/ui/Canvas.h"

#include <cmath>

namespace dt {

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // Blend in log space so that a screen twice as wide and half as high keeps scale 1.
  float w = std::log2(screenSize.x / referenceResolution.x);
  float h = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::size() const {
  return screenSize / scaleFactor();
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  return screen / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 canvas) const {
  return canvas * scaleFactor();
}

void Canvas::Describe(Meta<Canvas>& m) {
  m.field("sortingOrder", &Canvas::sortingOrder);
  m.field("renderMode", &Canvas::renderMode);
  m.field("referenceResolution", &Canvas::referenceResolution);
  m.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

REGISTER_COMPONENT(Canvas);

}  // namespace dt
