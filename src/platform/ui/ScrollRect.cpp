/*
 * Scrolls a content rectangle inside a view by pointer drag, by an input axis and by the speed
 * left after a drag. BeginDrag records where pointer and content were, Drag places the content
 * from those two points, and LateUpdate turns the movement between frames into a speed, which it
 * spends after EndDrag on coasting or springing back. Bounds are measured in canvas units and
 * divided by the parent scale, because the content moves in anchored units. A new position is
 * written first, then its rectangle is read back and corrected.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace dt {

namespace {

constexpr float kStopSpeed = 1;           // anchored units per second below which motion ends
constexpr float kVelocitySmoothing = 10;  // how fast the drag speed follows the pointer
constexpr float kSettle = 0.5f;           // anchored units from an end at which a spring-back lands

float& At(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

// Pulling past an end moves the content less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // k stays below 1, so the result never reaches viewSize: 100 units of pull on a view of 100 give
  // 100 * (1 - 1 / 1.55), about 35.
  const float k = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// Canvas units per anchored unit of `r` (the scale of its parent chain).
Vector2 ParentScale(const UIRect& r) {
  const Rect local = r.rect();
  const Rect canvas = r.CanvasRect();
  const Vector3 own = r.transform().localScale();
  // The canvas size includes the content's own scale, which is no part of the parent chain, so it
  // is divided out: 800 canvas units for a local 200 at own scale 2 give 2. A zero size falls back
  // to 1.
  auto ratio = [](float c, float l, float s) { return l * s != 0 ? c / (l * s) : 1.0f; };
  return {ratio(canvas.width, local.width, own.x), ratio(canvas.height, local.height, own.y)};
}

// Anchored-unit shift that brings `content` back inside `view`: content larger than the view
// must cover it, smaller content rests at the left and top edges.
Vector2 BoundsOffset(const Rect& content, const Rect& view, Vector2 scale) {
  // With a view from 0 to 100, content 300 wide at x = 10 gives -10, and at x = -250, where its
  // right edge is at 50, gives +50.
  Vector2 off;
  if (content.width <= view.width)
    off.x = view.x - content.x;
  else if (content.x > view.x)
    off.x = view.x - content.x;
  else if (content.x + content.width < view.x + view.width)
    off.x = view.x + view.width - (content.x + content.width);
  if (content.height <= view.height)
    off.y = view.y + view.height - (content.y + content.height);
  else if (content.y > view.y)
    off.y = view.y - content.y;
  else if (content.y + content.height < view.y + view.height)
    off.y = view.y + view.height - (content.y + content.height);
  return {scale.x != 0 ? off.x / scale.x : 0, scale.y != 0 ? off.y / scale.y : 0};
}

}  // namespace

Rect ScrollRect::ViewRect() const {
  if (const UIRect* v = viewport.get()) return v->CanvasRect();
  return UIRect::CanvasRectOf(gameObject());
}

Vector2 ScrollRect::ScreenToCanvas(Vector2 screen) const {
  const Canvas* c = gameObject().GetComponentInParent<Canvas>();
  return c ? c->ScreenToCanvas(screen) : screen;
}

Vector2 ScrollRect::Allowed(Vector2 delta) const {
  return {horizontal ? delta.x : 0, vertical ? delta.y : 0};
}

void ScrollRect::MoveContent(Vector2 delta) {
  UIRect* c = content.get();
  if (!c) return;
  c->anchoredPosition = c->anchoredPosition + Allowed(delta);
  if (movementType == ScrollMovement::Clamped)
    c->anchoredPosition =
        c->anchoredPosition + Allowed(BoundsOffset(c->CanvasRect(), ViewRect(), ParentScale(*c)));
}

void ScrollRect::BeginDrag(Vector2 screenPoint) {
  const UIRect* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = ScreenToCanvas(screenPoint);
  contentStart_ = c->anchoredPosition;
}

void ScrollRect::Drag(Vector2 screenPoint) {
  UIRect* c = content.get();
  if (!dragging_ || !c) return;
  const Vector2 scale = ParentScale(*c);
  const Vector2 moved = ScreenToCanvas(screenPoint) - pointerStart_;
  // Counted from the start of the drag, not from the last call, so elastic resistance does not
  // pile up and the content follows the pointer back.
  const Vector2 target = contentStart_ + Allowed({scale.x != 0 ? moved.x / scale.x : 0,
                                                  scale.y != 0 ? moved.y / scale.y : 0});
  c->anchoredPosition = target;
  if (movementType == ScrollMovement::Unrestricted) return;
  const Rect view = ViewRect();
  const Vector2 off = Allowed(BoundsOffset(c->CanvasRect(), view, scale));
  Vector2 pos = target + off;
  // If off is not zero, pos is on the end here, and subtracting the damped overshoot lets the
  // content hang past it. Pulled 100 too far right in a view of 100 at scale 1, off.x is -100 and
  // pos.x ends about 35 past the end.
  if (movementType == ScrollMovement::Elastic) {
    pos.x -= RubberDelta(off.x, view.width / (scale.x != 0 ? scale.x : 1));
    pos.y -= RubberDelta(off.y, view.height / (scale.y != 0 ? scale.y : 1));
  }
  c->anchoredPosition = pos;
}

void ScrollRect::EndDrag() {
  dragging_ = false;
  if (!inertia) velocity_ = {};
}

Vector2 ScrollRect::Overstretch() const {
  const UIRect* c = content.get();
  if (!c) return {};
  const Vector2 scale = ParentScale(*c);
  const Vector2 off = Allowed(BoundsOffset(c->CanvasRect(), ViewRect(), scale));
  return {-off.x * scale.x, -off.y * scale.y};
}

Vector2 ScrollRect::normalizedPosition() const {
  const UIRect* c = content.get();
  if (!c) return {};
  const Rect r = c->CanvasRect(), view = ViewRect();
  auto along = [](float cMin, float cSize, float vMin, float vSize) {
    const float range = cSize - vSize;
    // Content 300 wide at x = -50 in a view of 100 at 0 gives 50 / 200 = 0.25. Content that fits
    // has no range and reads 0.
    return range > 0 ? Mathf::Clamp01((vMin - cMin) / range) : 0.0f;
  };
  return {along(r.x, r.width, view.x, view.width), along(r.y, r.height, view.y, view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 t) {
  UIRect* c = content.get();
  if (!c) return;
  const Rect r = c->CanvasRect(), view = ViewRect();
  const Vector2 scale = ParentScale(*c);
  auto shift = [](float cMin, float cSize, float vMin, float vSize, float t01, float s) {
    const float range = cSize - vSize;
    if (range <= 0 || s == 0) return 0.0f;
    return ((vMin - Mathf::Clamp01(t01) * range) - cMin) / s;
  };
  c->anchoredPosition =
      c->anchoredPosition + Allowed({shift(r.x, r.width, view.x, view.width, t.x, scale.x),
                                     shift(r.y, r.height, view.y, view.height, t.y, scale.y)});
  velocity_ = {};
}

void ScrollRect::Start() {
  if (!scrollAxis.empty()) axis_ = Input::Axis(scrollAxis);
  if (const UIRect* c = content.get()) lastPosition_ = c->anchoredPosition;
}

void ScrollRect::LateUpdate() {
  UIRect* c = content.get();
  const float dt = worldTime().unscaledDeltaTime;
  if (!c || dt <= 0) return;
  if (axis_.valid() && !dragging_) {
    if (const float a = Input::GetAxis(axis_); a != 0) {
      velocity_ = {};
      // The content moves against the axis: a positive value slides it left, or down when
      // horizontal is off, so the view travels the other way.
      const float step = -a * axisSpeed * dt;
      MoveContent(horizontal ? Vector2{step, 0} : Vector2{0, step});
    }
  }
  if (dragging_) {
    if (inertia) {
      const Vector2 now = (c->anchoredPosition - lastPosition_) * (1 / dt);
      velocity_ = Vector2::Lerp(velocity_, now, dt * kVelocitySmoothing);
    }
  } else if (movementType != ScrollMovement::Unrestricted || velocity_.x != 0 || velocity_.y != 0) {
    Vector2 off = Allowed(BoundsOffset(c->CanvasRect(), ViewRect(), ParentScale(*c)));
    Vector2 pos = c->anchoredPosition;
    for (int i = 0; i < 2; ++i) {
      float& v = At(velocity_, i);
      float& p = At(pos, i);
      const float o = i == 0 ? off.x : off.y;
      // Being out of bounds takes priority over coasting. SmoothDamp starts from v, so leftover
      // drag speed carries into the spring.
      if (movementType == ScrollMovement::Elastic && o != 0) {
        if (std::fabs(o) < kSettle) {
          p += o;  // close enough: land exactly on the end
          v = 0;
        } else {
          p = Mathf::SmoothDamp(p, p + o, v, elasticity, dt);
        }
      } else if (inertia && v != 0) {
        // Raising to dt makes the slowdown independent of frame rate: with a rate of 0.25, half
        // the speed is left after half a second and a quarter after one.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < kStopSpeed) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    c->anchoredPosition = pos;
    if (movementType == ScrollMovement::Clamped) {
      // Measured again because the coast above may have crossed an end; only the axis that hit
      // loses its speed.
      const Vector2 back = Allowed(BoundsOffset(c->CanvasRect(), ViewRect(), ParentScale(*c)));
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
      c->anchoredPosition = c->anchoredPosition + back;
    }
  }
  // Axis and coasting moves are recorded too, so the next drag's speed counts only its own
  // movement.
  lastPosition_ = c->anchoredPosition;
}

// Drag then ignores pointer moves until a new BeginDrag.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::Describe(Meta<ScrollRect>& m) {
  m.field("content", &ScrollRect::content);
  m.field("viewport", &ScrollRect::viewport);
  m.field("horizontal", &ScrollRect::horizontal);
  m.field("vertical", &ScrollRect::vertical);
  m.field("movementType", &ScrollRect::movementType);
  m.field("elasticity", &ScrollRect::elasticity);
  m.field("inertia", &ScrollRect::inertia);
  m.field("decelerationRate", &ScrollRect::decelerationRate);
  m.field("scrollAxis", &ScrollRect::scrollAxis);
  m.field("axisSpeed", &ScrollRect::axisSpeed);
}

REGISTER_COMPONENT(ScrollRect);

}  // namespace dt
