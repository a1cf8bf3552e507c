#pragma once
// Base of the drawable widgets (text, image): a colour and whether the pointer can hit it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UIRect.h"

namespace dt {

class Canvas;
class Selectable;

class Graphic : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Where it is drawn, in canvas space.
  Rect CanvasRect() const { return UIRect::CanvasRectOf(gameObject()); }
  // The colour to draw with: own colour, times the tint of a widget that uses it as its
  // target graphic, times the alpha of the canvas groups above.
  Color DrawColor() const;
  // The nearest canvas on this object or above, or nullptr.
  Canvas* canvas() const;

  static void Describe(Meta<Graphic>& m);

 protected:
  Graphic() = default;

 private:
  friend class Selectable;
  Ref<Selectable> tint_;
};

}  // namespace dt
