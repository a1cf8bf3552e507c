#pragma once
// A scroll view: a pointer dragged over the viewport moves the content rectangle inside it,
// horizontally and/or vertically, kept to the content's bounds. After a drag the content can
// glide on and slow down (inertia), and an elastic view lets it be pulled past an end and
// springs back. An input axis can scroll it too. Motion runs on unscaled time, so a paused
// game still scrolls.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"

namespace dt {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

template <>
struct EnumNames<ScrollMovement> {
  static std::vector<std::string> Get() { return {"Unrestricted", "Elastic", "Clamped"}; }
};

class ScrollRect final : public Behaviour {
 public:
  Ref<UIRect> content;   // moved through its anchoredPosition
  Ref<UIRect> viewport;  // the visible window; empty: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Elastic;
  float elasticity = 0.1f;  // seconds an overstretched content takes to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the glide speed left after one second
  std::string scrollAxis;           // e.g. "Horizontal"; empty: no axis scrolling
  float axisSpeed = 600;            // canvas units per second at full deflection

  // Pointer drags in screen pixels (origin bottom left), from the pointer router.
  void BeginDrag(Vector2 screenPoint);
  void Drag(Vector2 screenPoint);
  void EndDrag();
  bool dragging() const { return dragging_; }
  Vector2 velocity() const { return velocity_; }

  // Content position across its scroll range, 0..1 per axis (0: left / bottom end).
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 t);
  // How far the content lies outside its bounds, in canvas units (0 when inside).
  Vector2 Overstretch() const;
  void StopMovement() { velocity_ = {}; }

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  static void Describe(Meta<ScrollRect>& m);

 private:
  Rect ViewRect() const;
  Vector2 ScreenToCanvas(Vector2 screen) const;
  // Moves the content by `delta` canvas units on the enabled axes (clamped when so set).
  void MoveContent(Vector2 delta);
  Vector2 Allowed(Vector2 delta) const;

  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_;
  Vector2 velocity_, lastPosition_;
  InputAxis axis_;
};

}  // namespace dt
