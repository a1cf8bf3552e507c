/*
 * Works out whether a widget can be used and which colour its graphic should take. Nothing is
 * cached: state() calls IsInteractable() afresh and then looks at the two pointer flags, and
 * TintColor() turns that state into a colour. Awake gives the target graphic its link back to the
 * widget. Derived widgets use NotifyClicked and EventName for reporting.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UI.h"

namespace dt {

void ColorBlock::Describe(Meta<ColorBlock>& m) {
  m.field("normalColor", &ColorBlock::normalColor);
  m.field("highlightedColor", &ColorBlock::highlightedColor);
  m.field("pressedColor", &ColorBlock::pressedColor);
  m.field("disabledColor", &ColorBlock::disabledColor);
  m.field("colorMultiplier", &ColorBlock::colorMultiplier);
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::GroupsInteractable(gameObject());
}

std::string Selectable::RefusalReason() const {
  // The first failing check wins, so an inactive object is reported even if its canvas group
  // refuses as well.
  if (!gameObject().activeInHierarchy()) return "the object is inactive";
  if (!enabled()) return "the widget is disabled";
  if (!interactable) return "the widget is not interactable";
  const CanvasGroup* blocker = nullptr;
  if (!CanvasGroup::GroupsInteractable(gameObject(), &blocker))
    return "the canvas group on '" + blocker->gameObject().Path() + "' is not interactable";
  // Catches an active, enabled widget for which isActiveAndEnabled() is still false; without it
  // the reason would be empty while IsInteractable() is false.
  if (!isActiveAndEnabled()) return "the widget is not running yet";
  return {};
}

SelectionState Selectable::state() const {
  // Disabled hides the pointer flags but does not clear them, so a widget that becomes usable
  // while held shows Pressed again.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (highlighted_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::TintColor() const {
  Color c = colors.normalColor;
  switch (state()) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  // The multiplier scales alpha too: at 2, the default disabled alpha of 0.5 becomes 1, and its
  // 0.78 channels reach 1.56 and clamp to 1.
  float k = colors.colorMultiplier;
  return {Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * k),
          Mathf::Clamp01(c.a * k)};
}

void Selectable::Awake() {
  // A graphic that is already set wins over the one on this object.
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
  if (Graphic* g = targetGraphic.get()) g->tint_ = this;
}

void Selectable::NotifyClicked() {
  UI::NotifyClicked(*this);
}

std::string Selectable::EventName(const char* event) const {
  return "'" + gameObject().Path() + "' " + event;
}

void Selectable::Describe(Meta<Selectable>& m) {
  m.field("interactable", &Selectable::interactable);
  m.field("colors", &Selectable::colors);
  m.field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace dt
