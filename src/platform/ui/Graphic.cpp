/*
 * Works out the draw colour afresh on each call and leaves the stored color unchanged, so tints
 * and fades never build up.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"

namespace dt {

Color Graphic::DrawColor() const {
  Color c = color;
  if (const Selectable* s = tint_.get()) {
    Color t = s->TintColor();
    // Alpha multiplies too: own 0.8, tint 0.5 and groups 0.5 give 0.2.
    c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
  }
  c.a *= CanvasGroup::GroupAlpha(gameObject());
  return c;
}

Canvas* Graphic::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

void Graphic::Describe(Meta<Graphic>& m) {
  m.field("color", &Graphic::color);
  m.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace dt
