#pragma once
// One pointer (the mouse, a finger, a scripted pointer) acting on the UI: a press on a widget
// presses it and a release over the same widget taps it; a press on a slider drags its value;
// a press inside a scroll view that moves further than kDragThreshold becomes a drag of the
// view's content and no longer taps the widget it began on. Every device shares this, so
// windowed runs, scripts and tests see the same behaviour.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/PointerTarget.h"

namespace dt {

class World;
class Selectable;
class ScrollRect;

class UIPointer final : public PointerTarget {
 public:
  // Screen pixels a press must travel before it drags a scroll view.
  static constexpr float kDragThreshold = 10;

  explicit UIPointer(World& world) : world_(world) {}

  // The pointer went down at `screenPoint` (pixels, origin bottom left). True when the UI
  // took it (a widget or a scroll view lies under it); false leaves it to the game.
  bool Down(Vector2 screenPoint) override;
  void Move(Vector2 screenPoint) override;
  void Up(Vector2 screenPoint) override;
  // UI::Click in this pointer's world.
  bool Click(std::string_view path) override;
  // Lets go without tapping anything (focus lost).
  void Cancel();

  bool held() const { return held_; }
  // The widget held down (no longer once a drag took over).
  Selectable* pressed() const;
  ScrollRect* dragging() const;

 private:
  void DragSlider(Vector2 screenPoint);

  World& world_;
  Ref<Selectable> pressed_;
  Ref<ScrollRect> scroll_;
  Vector2 downAt_;
  bool held_ = false;
  bool dragging_ = false;
};

}  // namespace dt
