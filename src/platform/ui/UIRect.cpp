/*
 * Works out where UI elements lie in canvas space by climbing from an object to its nearest canvas
 * and composing origin, scale, size and pivot on the way back down. Nothing is cached, so a
 * changed anchor, size or scale shows in the next query.
 */
#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace dt {

Rect Rect::MinMax(Vector2 a, Vector2 b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
  return {a.x * b.x, a.y * b.y};
}

// A local frame: point p (relative to the pivot) sits at origin + scale * p in canvas space.
struct Frame {
  Vector2 origin;
  Vector2 scale{1, 1};
  Vector2 size;
  Vector2 pivot;
};

// Recursive. A canvas ends the climb and its own scale is not applied; with no canvas above, the
// root's parent counts as one of default size.
Frame FrameOf(const GameObject& go) {
  if (const Canvas* c = go.GetComponent<Canvas>()) return {{0, 0}, {1, 1}, c->size(), {0, 0}};
  const Transform* parent = go.transform().parent();
  Frame pf =
      parent ? FrameOf(parent->gameObject()) : Frame{{0, 0}, {1, 1}, Canvas::DefaultSize(), {0, 0}};
  Vector3 ls = go.transform().localScale();
  Vector2 scale = Mul(pf.scale, {ls.x, ls.y});
  const UIRect* r = go.GetComponent<UIRect>();
  // Without a UIRect the object takes its parent's size and pivot, yet its own scale still applies
  // about that pivot.
  if (!r) return {pf.origin, scale, pf.size, pf.pivot};
  Vector2 parentMin = Mul(pf.size, pf.pivot) * -1.0f;
  Vector2 aMin = parentMin + Mul(pf.size, r->anchorMin);
  Vector2 aMax = parentMin + Mul(pf.size, r->anchorMax);
  Vector2 span = aMax - aMin;
  Vector2 pivotPos = aMin + Mul(span, r->pivot) + r->anchoredPosition;
  // The parent's scale places the pivot, while the object's own scale only affects what lies
  // around it. With a parent 200 wide, anchors 0 and 1 and sizeDelta -20, the width is 180.
  return {pf.origin + Mul(pf.scale, pivotPos), scale, span + r->sizeDelta, r->pivot};
}

Rect CanvasRectOfFrame(const Frame& f) {
  Vector2 lo = Mul(f.size, f.pivot) * -1.0f;
  Vector2 hi = f.size + lo;
  // A negative scale swaps the corners; MinMax sorts them again.
  return Rect::MinMax(f.origin + Mul(f.scale, lo), f.origin + Mul(f.scale, hi));
}

}  // namespace

Rect UIRect::rect() const {
  const Transform* parent = transform().parent();
  Vector2 parentSize = parent ? FrameOf(parent->gameObject()).size : Canvas::DefaultSize();
  Vector2 size = Mul(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

Rect UIRect::CanvasRect() const {
  return CanvasRectOf(gameObject());
}

Rect UIRect::CanvasRectOf(const GameObject& go) {
  return CanvasRectOfFrame(FrameOf(go));
}

void UIRect::SetAnchoredRect(Vector2 anchor, Vector2 position, Vector2 size) {
  // Equal anchors span nothing, so sizeDelta becomes the whole size.
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void UIRect::Describe(Meta<UIRect>& m) {
  m.field("anchorMin", &UIRect::anchorMin);
  m.field("anchorMax", &UIRect::anchorMax);
  m.field("anchoredPosition", &UIRect::anchoredPosition);
  m.field("sizeDelta", &UIRect::sizeDelta);
  m.field("pivot", &UIRect::pivot);
}

REGISTER_COMPONENT(UIRect);

}  // namespace dt
