/*
 * Works out which lanes may follow each lane, then hands out the junction boxes by keeping one
 * driver pointer per junction. Build fills both tables by index, so it has to run before the other
 * calls mean anything and again after the lists change. A caller draws its next lane from
 * PickOnward, gets the pivot of the turn from TurnPoint, repeats TryEnter until it succeeds and
 * ends the crossing with Leave. Until that Leave, every other driver is refused the box.
 */
#include "platform/vehicle/TrafficNetwork.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"

namespace dt {

void TrafficLane::Describe(Meta<TrafficLane>& m) {
  m.field("from", &TrafficLane::from);
  m.field("to", &TrafficLane::to);
  m.field("startJunction", &TrafficLane::startJunction);
  m.field("endJunction", &TrafficLane::endJunction);
}

void TrafficJunction::Describe(Meta<TrafficJunction>& m) {
  m.field("centre", &TrafficJunction::centre);
  m.field("halfSize", &TrafficJunction::halfSize);
}

void TrafficNetwork::Describe(Meta<TrafficNetwork>& m) {
  m.field("junctions", &TrafficNetwork::junctions);
  m.field("lanes", &TrafficNetwork::lanes);
  m.field("exitRoom", &TrafficNetwork::exitRoom);
}

namespace {
// Directions are compared on the ground plane, so a sloping lane does not weaken the dot products
// used below.
Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}
}  // namespace

void TrafficNetwork::Build() {
  const int nj = static_cast<int>(junctions.size());
  // Both tables run parallel to their lists. Assigning them afresh also forgets every box held at
  // this moment.
  onward_.assign(lanes.size(), {});
  holders_.assign(junctions.size(), nullptr);
  for (std::size_t in = 0; in < lanes.size(); ++in) {
    const TrafficLane& a = lanes[in];
    if (a.endJunction < 0 || a.endJunction >= nj) continue;
    const Vector3 dirIn = Flat(a.to - a.from).normalized();
    for (std::size_t out = 0; out < lanes.size(); ++out) {
      const TrafficLane& b = lanes[out];
      if (b.startJunction != a.endJunction) continue;
      // Straight back the way it came is no way on.
      if (Vector3::Dot(dirIn, Flat(b.to - b.from).normalized()) < -0.7f) continue;
      onward_[in].push_back(static_cast<int>(out));
    }
  }
}

const std::vector<int>& TrafficNetwork::onward(int lane) const {
  static const std::vector<int> kNone;
  if (lane < 0 || lane >= static_cast<int>(onward_.size())) return kNone;
  return onward_[static_cast<std::size_t>(lane)];
}

// A way within about 45 degrees of straight on counts double. With left, straight and right the
// total is 4; a draw of 6 gives pick 2, left lowers it to 1, straight to -1, so straight is
// returned.
int TrafficNetwork::PickOnward(int lane, std::uint32_t draw) const {
  const std::vector<int>& ways = onward(lane);
  if (ways.empty()) return -1;
  const Vector3 dirIn = Flat(this->lane(lane).to - this->lane(lane).from).normalized();
  int total = 0;
  for (int w : ways) {
    const TrafficLane& b = this->lane(w);
    total += Vector3::Dot(dirIn, Flat(b.to - b.from).normalized()) > 0.7f ? 2 : 1;
  }
  int pick = static_cast<int>(draw % static_cast<std::uint32_t>(total));
  for (int w : ways) {
    const TrafficLane& b = this->lane(w);
    pick -= Vector3::Dot(dirIn, Flat(b.to - b.from).normalized()) > 0.7f ? 2 : 1;
    if (pick < 0) return w;
  }
  return ways.back();
}

// Both indices must be valid, as lane() does not check them.
Vector3 TrafficNetwork::TurnPoint(int in, int out) const {
  const TrafficLane& a = lane(in);
  const TrafficLane& b = lane(out);
  const Vector3 da = Flat(a.to - a.from).normalized(), db = Flat(b.to - b.from).normalized();
  // a.to + da * s meets b.from - db * t: solved in the ground plane.
  const float cross = da.x * db.z - da.z * db.x;
  // For unit directions this is the sine of the angle between them. Below 0.1, some 6 degrees, the
  // division would throw the point far off, so the midpoint serves instead.
  if (std::fabs(cross) < 0.1f) return (a.to + b.from) * 0.5f;
  const Vector3 d = b.from - a.to;
  const float s = (d.x * db.z - d.z * db.x) / cross;
  Vector3 p = a.to + da * s;
  p.y = (a.to.y + b.from.y) * 0.5f;
  return p;
}

bool TrafficNetwork::Room(const Vector3& at, float radius, const ComputerDriver& driver) {
  gameObject().world().System<PhysicsWorld>().OverlapSphere(
      at, radius, -1, QueryTriggerInteraction::Ignore, overlaps_);
  for (Collider* c : overlaps_) {
    const Rigidbody* rb = c->attachedRigidbody();
    if (!rb || &rb->gameObject() == &driver.gameObject()) continue;
    // Cars only: people step aside, and loose props are pushed.
    if (rb->gameObject().GetComponent<CarController>()) return false;
  }
  return true;
}

// The holder is written only after every check has passed, so a refused call changes nothing and
// can be repeated each step.
bool TrafficNetwork::TryEnter(int laneIndex, int next, const ComputerDriver& driver) {
  if (laneIndex < 0 || laneIndex >= laneCount()) return false;
  const int j = lane(laneIndex).endJunction;
  if (j < 0 || j >= static_cast<int>(holders_.size())) return true;  // no box to cross
  const ComputerDriver*& held = holders_[static_cast<std::size_t>(j)];
  // The holder is let through without new room checks, so asking again cannot cost it the box.
  if (held == &driver) return true;
  if (held) return false;
  const TrafficJunction& box = junctions[static_cast<std::size_t>(j)];
  if (!Room(box.centre + Vector3(0, 1, 0), box.halfSize, driver)) return false;
  if (next >= 0 && next < laneCount()) {
    const TrafficLane& b = lane(next);
    const Vector3 dir = Flat(b.to - b.from).normalized();
    // With exitRoom at 9 this is a sphere of radius 4.5 centred 4.5 along the lane, which spans
    // its first 9 metres.
    if (!Room(b.from + dir * (exitRoom * 0.5f) + Vector3(0, 1, 0), exitRoom * 0.5f, driver))
      return false;
  }
  held = &driver;
  return true;
}

void TrafficNetwork::Leave(int junction, const ComputerDriver& driver) {
  if (junction < 0 || junction >= static_cast<int>(holders_.size())) return;
  // Only the holder can free the box; a late or repeated call leaves another car's hold alone.
  if (holders_[static_cast<std::size_t>(junction)] == &driver)
    holders_[static_cast<std::size_t>(junction)] = nullptr;
}

}  // namespace dt

using dt::TrafficNetwork;
REGISTER_COMPONENT(TrafficNetwork);
