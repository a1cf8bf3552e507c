#include "platform/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

void CarCamera::Describe(Meta<CarCamera>& m) {
  m.field("target", &CarCamera::target);
  m.field("viewOffsets", &CarCamera::viewOffsets);
  m.field("viewLookAt", &CarCamera::viewLookAt);
  m.field("viewSmoothing", &CarCamera::viewSmoothing);
  m.field("collisionRadius", &CarCamera::collisionRadius);
  m.field("pivotHeight", &CarCamera::pivotHeight);
  m.field("collisionMask", &CarCamera::collisionMask);
}

void CarCamera::SetView(int v) {
  view_ = v >= 0 && v < viewCount() ? v : 0;
  snap_ = true;
}

void CarCamera::Snap() {
  snap_ = true;
  LateUpdate();
}

Vector3 CarCamera::Desired(const Transform& car, Vector3* look) const {
  const auto at = [](const std::vector<Vector3>& list, int i) {
    return i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : Vector3{};
  };
  const Quaternion yaw = Quaternion::Euler(0, car.eulerAngles().y, 0);
  const Vector3 origin = car.position();
  *look = origin + yaw * at(viewLookAt, view_);
  const Vector3 wanted = origin + yaw * at(viewOffsets, view_);
  const Vector3 pivot = origin + Vector3(0, pivotHeight, 0);
  const Vector3 towards = wanted - pivot;
  const float length = towards.magnitude();
  if (length < 1e-3f || collisionRadius <= 0) return wanted;
  RaycastHit hit;
  if (!Physics::SphereCast(pivot, collisionRadius, towards / length, &hit, length, collisionMask,
                           QueryTriggerInteraction::Ignore))
    return wanted;
  // The car itself (a tall load, a spoiler) never pushes its own camera in.
  if (const Rigidbody* rb = hit.rigidbody.get(); rb && &rb->transform() == &car) return wanted;
  return pivot + towards / length * std::max(0.0f, hit.distance);
}

void CarCamera::LateUpdate() {
  const Transform* car = target.get();
  if (!car || viewOffsets.empty()) return;
  if (view_ >= viewCount()) view_ = 0;
  Vector3 look;
  const Vector3 wanted = Desired(*car, &look);
  const float smoothing = view_ < static_cast<int>(viewSmoothing.size())
                              ? viewSmoothing[static_cast<std::size_t>(view_)]
                              : 0.0f;
  Vector3 p = wanted;
  if (!snap_ && smoothing > 0) {
    const float k = 1.0f - std::exp(-smoothing * Time::deltaTime);
    p = Vector3::Lerp(transform().position(), wanted, k);
    // Easing may lag behind into a wall the wanted place is clear of: never further out
    // from the pivot than the cast allows.
    const Vector3 pivot = car->position() + Vector3(0, pivotHeight, 0);
    const float allowed = (wanted - pivot).magnitude();
    const Vector3 out = p - pivot;
    if (out.magnitude() > allowed && out.magnitude() > 1e-4f)
      p = pivot + out.normalized() * allowed;
  }
  snap_ = false;
  const Vector3 forward = look - p;
  transform().SetPositionAndRotation(p, forward.sqrMagnitude() > 1e-8f
                                            ? Quaternion::LookRotation(forward)
                                            : transform().rotation());
}

}  // namespace dt

using dt::CarCamera;
REGISTER_COMPONENT(CarCamera);
