#pragma once
// A HUD the end and pause panels leave out: its canvas group goes clear while any panel of
// the panels canvas is up, and once the level is won or lost, so a vehicle's help line and
// dashboard never show under the panel that ends the level.
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

class HideUnderPanels : public dt::Behaviour {
 public:
  dt::Ref<dt::CanvasGroup> group;  // the HUD hidden
  dt::Ref<dt::Transform> panels;   // every child is a panel

  void OnEnable() override;
  void LateUpdate() override;

  // A panel is up or the level is out: the HUD is hidden now.
  bool Hidden() const { return hidden_; }

  static void Describe(dt::Meta<HideUnderPanels>& m);

 private:
  void Apply(bool hide);
  bool hidden_ = false;
  float shownAlpha_ = 1;
};
