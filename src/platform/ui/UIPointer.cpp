/*
 * Turns pointer down, move and up into widget presses, slider changes and scroll drags. Down
 * remembers the widget and the scroll view under the point. Move then either drives a pressed
 * slider or, past a threshold, gives up the press and drags the view. Up clicks the widget if it
 * is still pressed, and Cancel returns everything to idle.
 */
#include "platform/ui/UIPointer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIRect.h"

namespace dt {

namespace {
// Scripted devices of the input layer act on the UI through this.
[[maybe_unused]] const bool kRegistered =
    PointerTarget::Register([](World& world) -> std::unique_ptr<PointerTarget> {
      return std::make_unique<UIPointer>(world);
    });
}  // namespace

bool UIPointer::Click(std::string_view path) {
  return UI::Click(world_, path);
}

Selectable* UIPointer::pressed() const {
  return pressed_.get();
}

ScrollRect* UIPointer::dragging() const {
  return dragging_ ? scroll_.get() : nullptr;
}

bool UIPointer::Down(Vector2 p) {
  // A second Down without an Up first releases the old press and ends its drag.
  Cancel();
  GameObject* hit = UI::RaycastObject(world_, p);
  if (!hit) return false;
  Selectable* s = hit->GetComponentInParent<Selectable>();
  ScrollRect* view = hit->GetComponentInParent<ScrollRect>();
  // An inactive nearest view is dropped, and no outer view is looked for in its place.
  if (view && !view->isActiveAndEnabled()) view = nullptr;
  if (!s && !view) return false;
  held_ = true;
  downAt_ = p;
  pressed_ = s;
  scroll_ = view;
  if (s) {
    s->SetPressed(true);
    // A slider jumps to the pointer at once, before any move.
    DragSlider(p);
  }
  return true;
}

void UIPointer::Move(Vector2 p) {
  if (!held_) return;
  if (dragging_) {
    if (ScrollRect* view = scroll_.get()) view->Drag(p);
    return;
  }
  // A slider keeps its press: its own drag wins over the view's.
  if (dynamic_cast<Slider*>(pressed_.get())) {
    DragSlider(p);
    return;
  }
  ScrollRect* view = scroll_.get();
  // Measured from where the pointer went down, so many small moves add up to a drag.
  if (!view || (p - downAt_).magnitude() < kDragThreshold) return;
  if (Selectable* s = pressed_.get()) s->SetPressed(false);
  // With the press forgotten, Up finds no widget to click after a drag.
  pressed_.reset();
  dragging_ = true;
  // The drag begins at the down point, so the distance covered before the threshold is passed on
  // too.
  view->BeginDrag(downAt_);
  view->Drag(p);
}

void UIPointer::Up(Vector2 p) {
  if (!held_) return;
  // Both pointers are read before Cancel, which empties the references.
  Selectable* s = pressed_.get();
  ScrollRect* view = dragging_ ? scroll_.get() : nullptr;
  if (view) view->Drag(p);
  Cancel();
  // Releasing over another widget, or over nothing, does not click.
  if (s && UI::Raycast(world_, p) == s) s->Click();
}

void UIPointer::Cancel() {
  if (Selectable* s = pressed_.get()) s->SetPressed(false);
  if (ScrollRect* view = scroll_.get(); view && dragging_) view->EndDrag();
  pressed_.reset();
  scroll_.reset();
  held_ = dragging_ = false;
}

void UIPointer::DragSlider(Vector2 p) {
  auto* slider = dynamic_cast<Slider*>(pressed_.get());
  if (!slider || !slider->IsInteractable()) return;
  const Canvas* canvas = slider->gameObject().GetComponentInParent<Canvas>();
  const Vector2 c = canvas ? canvas->ScreenToCanvas(p) : p;
  const Rect r = UIRect::CanvasRectOf(slider->gameObject());
  // For a rectangle at x 100 with width 200, a pointer at 150 gives 0.25, or 0.75 right to left.
  // The width check avoids dividing by zero.
  const float tx = r.width > 0 ? (c.x - r.x) / r.width : 0;
  const float ty = r.height > 0 ? (c.y - r.y) / r.height : 0;
  switch (slider->direction) {
    case SliderDirection::LeftToRight:
      slider->SetNormalizedValue(Mathf::Clamp01(tx));
      break;
    case SliderDirection::RightToLeft:
      slider->SetNormalizedValue(Mathf::Clamp01(1 - tx));
      break;
    case SliderDirection::BottomToTop:
      slider->SetNormalizedValue(Mathf::Clamp01(ty));
      break;
    case SliderDirection::TopToBottom:
      slider->SetNormalizedValue(Mathf::Clamp01(1 - ty));
      break;
  }
}

}  // namespace dt
