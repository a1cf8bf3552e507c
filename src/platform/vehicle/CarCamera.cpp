/*
 * Places a camera behind, above or on a target car once a frame. LateUpdate asks Desired for the
 * view's place and look point, eases the camera towards that place unless a jump is pending,
 * shortens the way with PullIn and then sets position and rotation together. SetView and Snap
 * share the snap_ flag with it, which the next completed LateUpdate clears.
 */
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

// With no target or no views, LateUpdate returns before clearing snap_, so the jump stays pending
// until both exist.
void CarCamera::Snap() {
  snap_ = true;
  LateUpdate();
}

Vector3 CarCamera::Desired(const Transform& car, Vector3* look) const {
  // A list shorter than the view number gives a zero vector, which is the car's own origin.
  const auto at = [](const std::vector<Vector3>& list, int i) {
    return i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : Vector3{};
  };
  // Just the heading is taken, so the view does not tip when the car pitches or rolls.
  const Quaternion yaw = Quaternion::Euler(0, car.eulerAngles().y, 0);
  *look = car.position() + yaw * at(viewLookAt, view_);
  return car.position() + yaw * at(viewOffsets, view_);
}

Vector3 CarCamera::PullIn(const Transform& car, const Vector3& place) const {
  const Vector3 pivot = car.position() + Vector3(0, pivotHeight, 0);
  const Vector3 towards = place - pivot;
  const float length = towards.magnitude();
  // A near-zero length has no direction to divide out; a radius of 0 switches the pull-in off.
  if (length < 1e-3f || collisionRadius <= 0) return place;
  RaycastHit hit;
  if (!Physics::SphereCast(pivot, collisionRadius, towards / length, &hit, length, collisionMask,
                           QueryTriggerInteraction::Ignore))
    return place;
  // The car itself (a tall load, a spoiler) never pushes its own camera in.
  if (const Rigidbody* rb = hit.rigidbody.get(); rb && &rb->transform() == &car) return place;
  return pivot + towards / length * std::max(0.0f, hit.distance);
}

void CarCamera::LateUpdate() {
  const Transform* car = target.get();
  if (!car || viewOffsets.empty()) return;
  // The view list can be swapped for a shorter one while view_ stands, so the number is checked
  // again here.
  if (view_ >= viewCount()) view_ = 0;
  Vector3 look;
  const Vector3 wanted = Desired(*car, &look);
  const float smoothing = view_ < static_cast<int>(viewSmoothing.size())
                              ? viewSmoothing[static_cast<std::size_t>(view_)]
                              : 0.0f;
  Vector3 p = wanted;
  // The exponential makes the easing independent of frame rate: smoothing 6 over 0.02 s covers 1 -
  // exp(-0.12), about 11% of the way.
  if (!snap_ && smoothing > 0)
    p = Vector3::Lerp(transform().position(), wanted,
                      1.0f - std::exp(-smoothing * worldTime().deltaTime));
  snap_ = false;
  // Where it eases to, not only where it aims for, must be clear of walls.
  p = PullIn(*car, p);
  const Vector3 forward = look - p;
  transform().SetPositionAndRotation(p, forward.sqrMagnitude() > 1e-8f
                                            ? Quaternion::LookRotation(forward)
                                            : transform().rotation());
}

}  // namespace dt

using dt::CarCamera;
REGISTER_COMPONENT(CarCamera);
