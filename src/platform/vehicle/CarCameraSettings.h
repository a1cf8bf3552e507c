#pragma once
// The car package's per-car camera settings, on a car: while enabled (its driver is at
// the wheel) the car camera places its views as this car wants them (a long car's chase
// view farther back, a tall one's higher, the bonnet view at this car's nose); disabled,
// the camera gets back the placement it had. An empty list leaves the camera's own. They
// only take hold of a camera that follows this car.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class CarCamera;

class CarCameraSettings : public Behaviour {
 public:
  // --- scene data ---
  Ref<CarCamera> camera;
  std::vector<Vector3> viewOffsets;
  std::vector<Vector3> viewLookAt;
  std::vector<float> viewSmoothing;

  static void Describe(Meta<CarCameraSettings>& m);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Vector3> savedOffsets_, savedLookAt_;
  std::vector<float> savedSmoothing_;
  Ref<CarCamera> applied_;  // the camera these settings are on, until given back
};

}  // namespace dt
