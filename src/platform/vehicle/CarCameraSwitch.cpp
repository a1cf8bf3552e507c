/*
 * Turns a button press into a view index that is brought into range before the camera receives it.
 */
#include "platform/vehicle/CarCameraSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/vehicle/CarCamera.h"

namespace dt {

void CarCameraSwitch::Describe(Meta<CarCameraSwitch>& m) {
  m.field("view", &CarCameraSwitch::view);
  m.method("ChangeView", &CarCameraSwitch::ChangeView);
}

void CarCameraSwitch::ChangeView() {
  CarCamera* cam = gameObject().GetComponent<CarCamera>();
  const int count = cam ? cam->viewCount() : 0;
  ++view;
  // Without a camera count is 0, so the counter returns to 0; with three views, 2 steps to 3 and
  // wraps to 0.
  if (view < 0 || view >= count) view = 0;
  if (cam) cam->SetView(view);
}

void CarCameraSwitch::Update() {
  static const InputButton kChange = Input::Button("ChangeView");
  if (Input::GetButtonDown(kChange)) ChangeView();
}

}  // namespace dt

using dt::CarCameraSwitch;
REGISTER_COMPONENT(CarCameraSwitch);
