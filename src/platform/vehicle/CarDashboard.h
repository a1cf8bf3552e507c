#pragma once
// The car package's dashboard: speed (km/h), gear and rev counter of the car its car
// camera follows, on HUD texts and a filled image. Texts change only when their shown
// value does.
#include <string>

#include "platform/core/Reflection.h"

namespace dt {

class CarCamera;
class Image;
class Text;

class CarDashboard : public Behaviour {
 public:
  // --- scene data ---
  Ref<CarCamera> carCamera;
  Ref<Text> speedText;
  Ref<Text> gearText;
  Ref<Image> revCounter;  // filled from idle to the limiter

  static void Describe(Meta<CarDashboard>& m);

  void OnEnable() override;
  void Update() override;

 private:
  int shownSpeed_ = -1, shownGear_ = -100;
};

}  // namespace dt
