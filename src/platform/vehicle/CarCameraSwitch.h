#pragma once
// The car camera's view switcher: each "ChangeView" press (or ChangeView call) moves its
// view counter on by one, wrapping past the last view to the first, and hands the view to
// the CarCamera on its object.
#include "platform/core/Reflection.h"

namespace dt {

class CarCameraSwitch : public Behaviour {
 public:
  // --- scene data ---
  int view = 0;  // the view counter; any value past the last view wraps to the first

  static void Describe(Meta<CarCameraSwitch>& m);

  void ChangeView();
  void Update() override;
};

}  // namespace dt
