// Street cars on a network of lanes and junctions: they take turns through a junction box,
// wait for a car standing in it, and drive a small grid for a long run without locking up
// or leaving the streets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsScene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "platform/vehicle/TrafficNetwork.h"
#include "platform/vehicle/TrafficSpawner.h"

namespace dt::test {
namespace {

// A lane starts kStop past one junction centre and ends kStop before the next, so it is 74 - 2 *
// 12 = 50 m long. kLaneOffset puts it halfway between the middle of the street and its edge at
// kHalfStreet.
constexpr float kPitch = 74, kHalfStreet = 7, kLaneOffset = 3.5f, kStop = 12;

class TrafficNetworkTest : public PhysicsScene {
 protected:
  TrafficNetworkTest() {
    StaticBox("Road", {0, -0.5f, 0}, {700, 1, 700});
    net_ = &Spawn("Network", {}).AddComponent<TrafficNetwork>();
  }
  // An n x n grid of junctions kPitch apart from the origin, lanes both ways between
  // neighbours, traffic keeping right (as the city lays its streets out).
  void Grid(int n) {
    // Pushed row by row, junction (i, j) gets index j * n + i. The lanes below name their two ends
    // by that index, so both places must keep the same order.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) net_->junctions.push_back({{i * kPitch, 0, j * kPitch}, 7});
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int bi = i + di, bj = j + dj;
          if (bi < 0 || bj < 0 || bi >= n || bj >= n) continue;
          const Vector3 dir(static_cast<float>(di), 0, static_cast<float>(dj));
          // Right of the heading: north (0, 0, 1) gives (1, 0, 0). The lane from junction (1, 0)
          // to (1, 1) thus runs from (77.5, 0, 12) to (77.5, 0, 62).
          const Vector3 right(static_cast<float>(dj), 0, static_cast<float>(-di));
          const Vector3 a(i * kPitch, 0, j * kPitch), b(bi * kPitch, 0, bj * kPitch);
          net_->lanes.push_back({a + dir * kStop + right * kLaneOffset,
                                 b - dir * kStop + right * kLaneOffset, j * n + i, bj * n + bi});
        }
    net_->Build();
  }
  // Takes the first lane that starts within 1 m of the point and heads within about 26 degrees of
  // dir (cosine 0.9), so dir must have unit length. The result is -1 when no lane fits.
  int LaneFrom(const Vector3& from, const Vector3& dir) const {
    for (int k = 0; k < net_->laneCount(); ++k) {
      const TrafficLane& l = net_->lane(k);
      if (Vector3::Distance(l.from, from) < 1 &&
          Vector3::Dot((l.to - l.from).normalized(), dir) > 0.9f)
        return k;
    }
    return -1;
  }
  // The spawn point is the same for every car; PlaceOnLane then moves it to along metres from the
  // start of the lane. That call comes last, as a lane index means nothing until network is set.
  ComputerDriver& Car(int lane, float along, float cruise, int seed) {
    GameObject& go = Spawn("TrafficCar", {0, 0.6f, 0});
    go.AddComponent<Rigidbody>().mass = 1200;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0.55f, 0};
    box.size = {1.8f, 0.8f, 4.2f};
    go.AddComponent<CarController>().topSpeed = 20;
    auto& d = go.AddComponent<ComputerDriver>();
    d.network = net_;
    d.seed = seed;
    d.cruiseSpeed = cruise;
    d.PlaceOnLane(lane, along, 0);
    return d;
  }
  static bool InBox(const Vector3& p, const Vector3& centre) {
    return std::fabs(p.x - centre.x) < kHalfStreet && std::fabs(p.z - centre.z) < kHalfStreet;
  }
  TrafficNetwork* net_;
};

TEST_F(TrafficNetworkTest, TwoCarsReachingAJunctionTogetherCrossItOneAtATime) {
  Grid(3);
  const Vector3 centre(kPitch, 0, kPitch);
  // One from the south, one from the west, both 40 m short of their stop lines.
  const int north = LaneFrom({kPitch + kLaneOffset, 0, kStop}, {0, 0, 1});
  const int east = LaneFrom({kStop, 0, kPitch - kLaneOffset}, {1, 0, 0});
  ASSERT_GE(north, 0);
  ASSERT_GE(east, 0);
  ComputerDriver& a = Car(north, 10, 10, 1);
  ComputerDriver& b = Car(east, 10, 10, 2);
  int bothInBox = 0;
  float closest = 1e9f, slowestWaiting = 1e9f;
  bool aCrossed = false, bCrossed = false;
  for (int i = 0; i < 60 * 30; ++i) {
    Step();
    const Vector3 pa = a.transform().position(), pb = b.transform().position();
    bothInBox += InBox(pa, centre) && InBox(pb, centre);
    closest = std::min(closest, Vector3::Distance(pa, pb));
    // Leaving the starting lane counts as having crossed. The |= keeps that true even if the car
    // later comes round to the same lane.
    aCrossed |= a.lane() != north;
    bCrossed |= b.lane() != east;
    // Only while exactly one car has crossed is the other known to be the one waiting. Its lowest
    // speed over that time shows whether it really stopped.
    if (aCrossed != bCrossed) {
      const ComputerDriver& waiting = aCrossed ? b : a;
      slowestWaiting = std::min(
          slowestWaiting, std::fabs(waiting.gameObject().GetComponent<CarController>()->speed()));
    }
  }
  EXPECT_TRUE(aCrossed && bCrossed) << "both got through";
  EXPECT_EQ(bothInBox, 0) << "never both in the box";
  EXPECT_GT(closest, 4.0f) << "they never touched";
  EXPECT_LT(slowestWaiting, 1.0f) << "the second one stopped for the first";
}

TEST_F(TrafficNetworkTest, ACarStandingInTheBoxHoldsTrafficAtTheStopLineUntilItGoes) {
  Grid(3);
  const int north = LaneFrom({kPitch + kLaneOffset, 0, kStop}, {0, 0, 1});
  ComputerDriver& d = Car(north, 10, 10, 3);
  // A car of no network (the player's), parked across the middle of the box.
  GameObject& parked = Spawn("PlayersCar", {kPitch - 2, 0.6f, kPitch});
  // Turned by 90 degrees, its 4.2 m length lies along x from 69.9 to 74.1. A car going straight on
  // at x = 77.5 would pass beside it, so the stop has to come from the box being occupied, not
  // from an obstacle dead ahead.
  parked.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parked.AddComponent<Rigidbody>().mass = 1200;
  auto& box = parked.AddComponent<BoxCollider>();
  box.center = {0, 0.55f, 0};
  box.size = {1.8f, 0.8f, 4.2f};
  parked.AddComponent<CarController>();
  StepSeconds(15);
  const float stopLine = net_->lane(north).to.z;
  EXPECT_NEAR(d.transform().position().z, stopLine, 2.0f) << "waits at its stop line";
  EXPECT_FALSE(d.inJunction());
  parked.SetActive(false);
  StepSeconds(10);
  EXPECT_NE(d.lane(), north) << "went on once the box was clear";
}

TEST_F(TrafficNetworkTest, AGridOfTrafficRunsFiveMinutesWithoutAPileUpOrLeavingTheStreets) {
  Grid(3);
  std::vector<ComputerDriver*> cars;
  // The 3 x 3 grid has 24 lanes, and a stride of 5 shares no factor with 24, so the twelve cars
  // start on different lanes: 0, 5, 10, 15, 20, 1, 6 and so on. Cruise speeds repeat 9, 10, 11.
  for (int k = 0; k < 12; ++k)
    cars.push_back(&Car((k * 5) % net_->laneCount(), 20, 9.0f + k % 3, k + 1));
  std::vector<float> travelled(cars.size(), 0);
  std::vector<int> lanesDriven(cars.size(), 0);
  std::vector<int> lastLane;
  std::vector<Vector3> last;
  for (ComputerDriver* c : cars) {
    last.push_back(c->transform().position());
    lastLane.push_back(c->lane());
  }
  float worstLane = 0, worstTilt = 0, offRoad = -1e9f;
  for (int i = 0; i < 60 * 60 * 5; ++i) {
    Step();
    for (std::size_t k = 0; k < cars.size(); ++k) {
      const ComputerDriver& c = *cars[k];
      const Vector3 p = c.transform().position();
      travelled[k] += Vector3::Distance(p, last[k]);
      last[k] = p;
      if (c.lane() != lastLane[k]) ++lanesDriven[k], lastLane[k] = c.lane();
      worstTilt = std::max(worstTilt, 1 - c.transform().up().y);
      // On a street: near one of the grid's lines along either axis.
      const float gx = std::fabs(p.x - std::round(p.x / kPitch) * kPitch);
      const float gz = std::fabs(p.z - std::round(p.z / kPitch) * kPitch);
      // One small distance is enough: halfway along a northbound street gz is near 37, but gx
      // stays near 3.5, giving 3.5 - 7 = -3.5. The value turns positive only when the car is over
      // 7 m from the streets of both directions.
      offRoad = std::max(offRoad, std::min(gx, gz) - kHalfStreet);
      if (!c.inJunction()) {
        const TrafficLane& l = net_->lane(c.lane());
        const Vector3 dir = (l.to - l.from).normalized();
        Vector3 off = p - l.from;
        off = off - dir * Vector3::Dot(off, dir);
        off.y = 0;
        // Fresh out of a turn it may still be settling onto the lane.
        if (Vector3::Dot(p - l.from, dir) > 10) worstLane = std::max(worstLane, off.magnitude());
      }
    }
  }
  for (std::size_t k = 0; k < cars.size(); ++k) {
    // 1200 m in 300 s is an average of 4 m/s, against a slowest cruise speed of 9, which leaves
    // room for waiting at junctions.
    EXPECT_GT(travelled[k], 1200) << "car " << k << " kept going";
    EXPECT_GT(lanesDriven[k], 15) << "car " << k << " went on at its junctions";
  }
  EXPECT_LT(worstLane, 1.0f) << "kept to its lanes";
  EXPECT_LT(offRoad, 0.0f) << "stayed on the streets";
  EXPECT_LT(worstTilt, 0.05f) << "nobody rolled over or climbed another car";
}

TEST_F(TrafficNetworkTest, TheSpawnerBringsFarAndStuckCarsBackOntoLanesHeadingItsWay) {
  Grid(4);
  GameObject& rig = Spawn("TrafficSpawn", {0, 1.7f, 0});
  auto& spawner = rig.AddComponent<TrafficSpawner>();
  // The car below starts at (190, 225.5), about 295 m from the spawner at the origin and so well
  // beyond this radius.
  spawner.radius = 150;
  spawner.spawnDistance = 80;
  // Far off: the far corner of the grid.
  const int farLane = LaneFrom({3 * kPitch - kStop, 0, 3 * kPitch + kLaneOffset}, {-1, 0, 0});
  ASSERT_GE(farLane, 0);
  ComputerDriver& far = Car(farLane, 20, 10, 1);
  spawner.cars.emplace_back(&far);
  StepSeconds(0.5f);
  ASSERT_EQ(spawner.relocations(), 1);
  Vector3 p = far.transform().position();
  const TrafficLane& l = net_->lane(far.lane());
  // Height is left out so that only the distance along the ground counts; the accepted range is 48
  // to 112 m.
  EXPECT_GT(Vector3::Distance({p.x, 0, p.z}, {}), 80 * 0.6f);
  EXPECT_LT(Vector3::Distance({p.x, 0, p.z}, {}), 80 * 1.4f);
  EXPECT_GT(Vector3::Dot(Vector3(-p.x, 0, -p.z), l.to - l.from), 0) << "coming this way";
  // A car stopped for good, within the radius but out of sight, goes too.
  far.Stop();
  const int moved = spawner.relocations();
  StepSeconds(spawner.standingLimit + 3);
  EXPECT_GT(spawner.relocations(), moved);
}

}  // namespace
}  // namespace dt::test
