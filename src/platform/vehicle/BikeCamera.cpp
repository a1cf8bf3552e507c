#include "platform/vehicle/BikeCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarCamera.h"

namespace dt {

void BikeCamera::Describe(Meta<BikeCamera>& m) {
  m.field("targets", &BikeCamera::targets);
  m.field("leanShare", &BikeCamera::leanShare);
}

void BikeCamera::Awake() {
  chase_ = gameObject().GetComponent<CarCamera>();
}

bool BikeCamera::Select(int index) {
  const int n = static_cast<int>(targets.size());
  if (index < 0 || index >= n || !targets[static_cast<std::size_t>(index)]) index = 0;
  selected_ = index;
  Transform* t = n > 0 ? targets[static_cast<std::size_t>(index)].get() : nullptr;
  if (!t) return false;
  Follow(t);
  return true;
}

void BikeCamera::Follow(Transform* t) {
  following_ = t;
  bike_ = t ? t->gameObject().GetComponentInParent<BikeController>() : nullptr;
  if (CarCamera* chase = chase_.get()) chase->SetTarget(t);
}

void BikeCamera::LateUpdate() {
  const BikeController* bike = bike_.get();
  if (!bike || !following_ || leanShare == 0) return;
  // Runs after the chase rig (same object, later component): tilts its view about its own
  // forward axis by a share of the bike's lean.
  transform().SetRotation(transform().rotation() *
                          Quaternion::Euler(0, 0, -bike->lean() * leanShare));
}

}  // namespace dt

using dt::BikeCamera;
REGISTER_COMPONENT(BikeCamera);
