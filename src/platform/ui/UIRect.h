#pragma once
// Rectangle of a UI element, anchored in its parent's rectangle. Canvas space has its
// origin at the bottom left, x right, y up, in canvas units (reference pixels). Layout
// reads only these fields and the Transform's local scale (x, y); position and rotation
// of a UI object's Transform play no part.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Canvas;
class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Edges included, so a point on a shared border hits both neighbours.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  static Rect MinMax(Vector2 a, Vector2 b);
  bool operator==(const Rect&) const = default;
};

class UIRect final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition{};   // pivot offset from the anchors' reference point
  Vector2 sizeDelta{100, 100};  // size beyond the anchors' span
  Vector2 pivot{0.5f, 0.5f};    // fraction of the own rectangle

  // Own rectangle relative to the pivot, in the parent's units (before scale).
  Rect rect() const;
  // Rectangle in canvas space.
  Rect CanvasRect() const;
  // Rectangle of any object under a canvas; objects without a UIRect fill their parent.
  static Rect CanvasRectOf(const GameObject& go);
  // Sets the anchors to one point and the size to `size` (layout code, tests).
  void SetAnchoredRect(Vector2 anchor, Vector2 position, Vector2 size);

  static void Describe(Meta<UIRect>& m);
};

}  // namespace dt
