/*
 * Recycles a fixed set of cars around the spawner's position instead of creating and destroying
 * them. FixedUpdate takes the cars in turn and measures how far off each is on the ground plane. A
 * car on a network goes to RelocateOnNetwork, one with waypoints to Relocate, and both ask Clear
 * before they move anything. When no spot suits, the car stays as it is and is tried again on its
 * next turn.
 */
#include "platform/vehicle/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "platform/vehicle/TrafficNetwork.h"

namespace dt {

void TrafficSpawner::Describe(Meta<TrafficSpawner>& m) {
  m.field("cars", &TrafficSpawner::cars);
  m.field("radius", &TrafficSpawner::radius);
  m.field("spawnDistance", &TrafficSpawner::spawnDistance);
  m.field("clearance", &TrafficSpawner::clearance);
  m.field("standingLimit", &TrafficSpawner::standingLimit);
  m.field("home", &TrafficSpawner::home);
}

void TrafficSpawner::Awake() {
  // A parent that is already set wins over home.
  if (Transform* h = home.get(); h && !transform().parent()) {
    transform().SetParent(h, false);
    transform().SetLocalPosition({});
  }
}

void TrafficSpawner::FixedUpdate() {
  if (cars.empty()) return;
  // A missing or inactive car still uses up its step, so with 50 cars each one is looked at every
  // 50 steps.
  next_ = (next_ + 1) % cars.size();
  ComputerDriver* car = cars[next_].get();
  if (!car || !car->isActiveAndEnabled()) return;
  Vector3 off = car->transform().position() - transform().position();
  off.y = 0;
  const float d = off.magnitude();
  if (car->network.get() && car->lane() >= 0) {
    // The distance test keeps a standing car from vanishing close by: with spawnDistance at 80 it
    // must be more than 40 away.
    const bool stuck = car->standing() > standingLimit && d > spawnDistance * 0.5f;
    if ((d > radius || stuck) && RelocateOnNetwork(*car)) ++relocations_;
    return;
  }
  if (car->waypoints.size() < 2) return;
  if (d > radius && Relocate(*car)) ++relocations_;
}

// Any other rigidbody blocks the spot, not just cars. Colliders without one, such as plain ground,
// are passed over.
bool TrafficSpawner::Clear(const Vector3& spot, const ComputerDriver& car) {
  gameObject().world().System<PhysicsWorld>().OverlapSphere(
      spot, clearance, -1, QueryTriggerInteraction::Ignore, overlaps_);
  for (Collider* c : overlaps_)
    if (c->attachedRigidbody() && &c->attachedRigidbody()->gameObject() != &car.gameObject())
      return false;
  return true;
}

bool TrafficSpawner::RelocateOnNetwork(ComputerDriver& car) {
  TrafficNetwork& net = *car.network.get();
  const int n = net.laneCount();
  if (n == 0) return false;
  const Vector3 me = transform().position();
  // The start moves on by 7 lanes per call, and the loop still visits each lane once.
  scan_ = (scan_ + 7) % n;
  for (int k = 0; k < n; ++k) {
    const int index = (scan_ + k) % n;
    const TrafficLane& l = net.lane(index);
    Vector3 dir = l.to - l.from;
    dir.y = 0;
    const float len = dir.magnitude();
    if (len < 1) continue;
    dir = dir / len;
    // Mid-lane, clear of both boxes, coming this way.
    const Vector3 spot = l.from + dir * (len * 0.5f) + Vector3(0, 0.6f, 0);
    Vector3 off = me - spot;
    off.y = 0;
    const float d = off.magnitude();
    // With spawnDistance at 80 this accepts spots from 48 to 112 away.
    if (d < spawnDistance * 0.6f || d > spawnDistance * 1.4f) continue;
    // off points from the spot to the spawner, so a negative product means the lane leads away
    // from it.
    if (Vector3::Dot(off, dir) < 0) continue;
    if (!Clear(spot, car)) continue;
    car.PlaceOnLane(index, len * 0.5f, car.cruiseSpeed * 0.5f);
    return true;
  }
  return false;
}

bool TrafficSpawner::Relocate(ComputerDriver& car) {
  // The lane point nearest the spawner, then back along the lane.
  const Vector3 me = transform().position();
  const auto& pts = car.waypoints;
  float best = 1e30f, along = 0, walked = 0;
  std::vector<float>& starts = starts_;
  starts.assign(pts.size(), 0);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    if (!pts[i] || !pts[i + 1]) return false;
    const Vector3 a = pts[i]->position(), b = pts[i + 1]->position();
    const Vector3 ab = b - a;
    const float len = ab.magnitude();
    starts[i] = walked;
    // The projection onto the segment, held between its ends. A segment of no length would divide
    // by zero, so it counts as its start point.
    const float t = len > 0 ? std::clamp(Vector3::Dot(me - a, ab) / (len * len), 0.0f, 1.0f) : 0;
    const float d = Vector3::Distance(a + ab * t, me);
    if (d < best) {
      best = d;
      along = walked + t * len;
    }
    walked += len;
  }
  // If the nearest point lies 150 along the route, the spot is at 70; if it lies at 50, the spot
  // is the route's start.
  along = std::max(0.0f, along - spawnDistance);
  // Find the segment the spot lies on.
  std::size_t seg = 0;
  while (seg + 2 < pts.size() && starts[seg + 1] <= along) ++seg;
  // seg stops at the last but one waypoint, so seg + 1 exists. With segments of 50 and 100, a spot
  // at 70 lies 20 into the second.
  const Vector3 a = pts[seg]->position(), b = pts[seg + 1]->position();
  const Vector3 dir = (b - a).normalized();
  const Vector3 spot = a + dir * (along - starts[seg]) + Vector3(0, 0.6f, 0);
  if (Vector3::Distance(spot, me) < spawnDistance * 0.5f) return false;  // in plain sight
  if (!Clear(spot, car)) return false;
  const Quaternion turn = Quaternion::LookRotation(dir);
  car.transform().SetPositionAndRotation(spot, turn);
  // The body would otherwise carry its old velocity and spin into the new place.
  if (auto* rb = car.gameObject().GetComponent<Rigidbody>()) {
    rb->SetVelocity(dir * (car.cruiseSpeed * 0.5f));
    rb->SetAngularVelocity({});
  }
  // The car now drives for the far end of the segment it was put on.
  car.SetCurrent(static_cast<int>(seg) + 1);
  return true;
}

}  // namespace dt

using dt::TrafficSpawner;
REGISTER_COMPONENT(TrafficSpawner);
