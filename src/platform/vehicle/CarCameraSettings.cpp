#include "platform/vehicle/CarCameraSettings.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/CarCamera.h"

namespace dt {

void CarCameraSettings::Describe(Meta<CarCameraSettings>& m) {
  m.field("camera", &CarCameraSettings::camera);
  m.field("viewOffsets", &CarCameraSettings::viewOffsets);
  m.field("viewLookAt", &CarCameraSettings::viewLookAt);
  m.field("viewSmoothing", &CarCameraSettings::viewSmoothing);
}

void CarCameraSettings::OnEnable() {
  CarCamera* cam = camera.get();
  // Only onto the camera following this car: a car parked with its settings switched on
  // leaves the camera alone.
  if (!cam || applied_ || cam->target.get() != &transform()) return;
  savedOffsets_ = cam->viewOffsets;
  savedLookAt_ = cam->viewLookAt;
  savedSmoothing_ = cam->viewSmoothing;
  if (!viewOffsets.empty()) cam->viewOffsets = viewOffsets;
  if (!viewLookAt.empty()) cam->viewLookAt = viewLookAt;
  if (!viewSmoothing.empty()) cam->viewSmoothing = viewSmoothing;
  applied_ = cam;
  cam->SetView(cam->view());  // straight to this car's place for the view it shows
}

void CarCameraSettings::OnDisable() {
  CarCamera* cam = applied_.get();
  if (!cam) return;
  cam->viewOffsets = savedOffsets_;
  cam->viewLookAt = savedLookAt_;
  cam->viewSmoothing = savedSmoothing_;
  applied_.reset();
  cam->SetView(cam->view());
}

}  // namespace dt

using dt::CarCameraSettings;
REGISTER_COMPONENT(CarCameraSettings);
