#include "vehicles/StepOut.h"

#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace vehicles {

namespace {
constexpr float kWaist = 1;  // above the vehicle's origin: the way out is tried at this height
constexpr float kGroundProbe = 4;  // how far below that the ground is looked for
constexpr auto kSolid = dt::QueryTriggerInteraction::Ignore;

bool Own(const dt::RaycastHit& hit, const dt::Transform& vehicle) {
  const dt::Transform* t = hit.transform.get();
  return t && (t == &vehicle || t->IsChildOf(vehicle));
}

// The first thing other than the vehicle itself along from..to; null when the way is clear.
const dt::RaycastHit* FirstOther(const std::vector<dt::RaycastHit>& hits,
                                 const dt::Transform& vehicle) {
  for (const dt::RaycastHit& h : hits)
    if (!Own(h, vehicle)) return &h;
  return nullptr;
}

bool Blocked(const dt::Vector3& from, const dt::Vector3& to, const dt::Transform& vehicle) {
  const dt::Vector3 d = to - from;
  const auto hits = dt::Physics::RaycastAll(from, d.normalized(), d.magnitude(),
                                            dt::Physics::kDefaultRaycastLayers, kSolid);
  return FirstOther(hits, vehicle) != nullptr;
}
}  // namespace

void StepOut(const dt::Transform& vehicle, dt::Transform& rider, float side) {
  dt::Physics::SyncTransforms();
  const dt::Vector3 centre = vehicle.position() + dt::Vector3(0, kWaist, 0);
  const dt::Vector3 right = vehicle.right();
  dt::Vector3 spot = centre - right * side;
  // Both sides blocked (a wall and a car): the left door all the same.
  if (Blocked(centre, spot, vehicle) && !Blocked(centre, centre + right * side, vehicle))
    spot = centre + right * side;
  const auto below = dt::Physics::RaycastAll(spot, {0, -1, 0}, kGroundProbe,
                                             dt::Physics::kDefaultRaycastLayers, kSolid);
  const dt::RaycastHit* ground = FirstOther(below, vehicle);
  spot.y = ground ? ground->point.y : vehicle.position().y;
  rider.SetPositionAndRotation(spot, dt::Quaternion::Euler(0, vehicle.eulerAngles().y, 0));
}

void SitIn(dt::Transform& vehicle, dt::Transform& rider) {
  rider.SetParent(&vehicle, true);
  rider.SetLocalPosition({});
  rider.SetLocalRotation(dt::Quaternion::identity());
}

}  // namespace vehicles
