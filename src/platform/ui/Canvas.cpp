/*
 * Derives one pixels-per-unit factor from the world's current screen size on each call, and uses
 * it both to size the canvas and to convert points in either direction.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"

namespace dt {

Vector2 Canvas::screenSize() const {
  const World& world = gameObject().world();
  return {static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight())};
}

float Canvas::scaleFactor() const {
  // A reference side of zero or less gives no usable ratio or logarithm, so one unit is one pixel.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const Vector2 screen = screenSize();
  // Blend in log space so that a screen twice as wide and half as high keeps scale 1.
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  // A 2560x720 screen against 1280x720 gives w = 1 and h = 0; at 0.5 the scale is 2^0.5, about
  // 1.41.
  return std::exp2(Mathf::LerpUnclamped(w, h, Mathf::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::size() const {
  return screenSize() / scaleFactor();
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
