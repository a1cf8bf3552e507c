#pragma once
// An on/off switch: a tap flips it; its graphic (the check mark) shows while it is on.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIBinding.h"

namespace dt {

class Graphic;

class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Shows the graphic and runs onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  bool Click() override;

  void OnLoad() override { SetIsOnWithoutNotify(isOn_); }
  void Awake() override;
  static void Describe(Meta<Toggle>& m);

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace dt
