/*
 * Holds an on/off state and keeps the graphic's enabled flag equal to it. Click and SetIsOn both
 * end in SetIsOnWithoutNotify, which stores the state and updates the graphic.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace dt {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // The state changes before the event runs, so listeners calling isOn() read the new value.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(EventName("onValueChanged"), on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  NotifyClicked();
  SetIsOn(!isOn_);
  return true;
}

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::Describe(Meta<Toggle>& m) {
  m.inherit<Selectable>();
  m.field("isOn", &Toggle::isOn_);
  m.field("graphic", &Toggle::graphic);
  m.field("onValueChanged", &Toggle::onValueChanged);
}

REGISTER_COMPONENT(Toggle);

}  // namespace dt
