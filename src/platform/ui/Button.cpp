/*
 * Notifies through NotifyClicked() first and the onClick event second, or returns false untouched
 * when IsInteractable() refuses.
 */
#include "platform/ui/Button.h"

namespace dt {

bool Button::Click() {
  if (!IsInteractable()) return false;
  NotifyClicked();
  onClick.Invoke(EventName("onClick"));
  return true;
}

void Button::Describe(Meta<Button>& m) {
  m.inherit<Selectable>();
  m.field("onClick", &Button::onClick);
}

REGISTER_COMPONENT(Button);

}  // namespace dt
