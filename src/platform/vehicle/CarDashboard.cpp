/*
 * Looks the car up anew each frame through the camera's target, so the read-outs move along when
 * the camera is given another car, and keep their last state while there is none.
 */
#include "platform/vehicle/CarDashboard.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"

namespace dt {

void CarDashboard::Describe(Meta<CarDashboard>& m) {
  m.field("carCamera", &CarDashboard::carCamera);
  m.field("speedText", &CarDashboard::speedText);
  m.field("gearText", &CarDashboard::gearText);
  m.field("revCounter", &CarDashboard::revCounter);
}

void CarDashboard::OnEnable() {
  // Neither value can come from a car, as the shown speed has no sign, so the first Update with a
  // car writes both texts.
  shownSpeed_ = -1;
  shownGear_ = -100;
}

void CarDashboard::Update() {
  const CarCamera* cam = carCamera.get();
  const Transform* target = cam ? cam->target.get() : nullptr;
  const CarController* car = target ? target->gameObject().GetComponent<CarController>() : nullptr;
  if (!car) return;
  // Reversing at 2.5 m/s shows 9 km/h.
  const int kmh = static_cast<int>(std::lround(std::fabs(car->speed()) * 3.6f));
  if (Text* t = speedText.get(); t && kmh != shownSpeed_) {
    shownSpeed_ = kmh;
    t->text = std::to_string(kmh) + " km/h";
  }
  if (Text* t = gearText.get(); t && car->gear() != shownGear_) {
    shownGear_ = car->gear();
    t->text = shownGear_ < 0 ? "R" : shownGear_ == 0 ? "N" : std::to_string(shownGear_);
  }
  if (Image* rev = revCounter.get()) {
    const float span = car->maxRpm - car->idleRpm;
    // 3700 rpm between 900 and 6500 fills half; an empty or reversed span gives 0.
    rev->SetFillAmount(span > 0 ? (car->rpm() - car->idleRpm) / span : 0.0f);
  }
}

}  // namespace dt

using dt::CarDashboard;
REGISTER_COMPONENT(CarDashboard);
