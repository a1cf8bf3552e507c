// Street traffic over a long run: cars on two opposite lanes of a long road keep their
// lanes, queue behind each other without touching, and the spawner brings far cars back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsScene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "platform/vehicle/TrafficSpawner.h"

namespace dt::test {
namespace {

class TrafficTest : public PhysicsScene {
 protected:
  TrafficTest() { StaticBox("Road", {0, -0.5f, 0}, {40, 1, 700}); }
  // Builds a car that drives between two points without a network. It is spawned already on the
  // stretch, so SetCurrent(1) sends it towards to instead of back to from, and yaw has to face
  // that way. With restartAtEnd it starts the lane over on arrival.
  ComputerDriver& Car(const Vector3& at, float yaw, Transform* from, Transform* to, float cruise) {
    GameObject& go = Spawn("TrafficCar", at);
    go.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    go.AddComponent<Rigidbody>().mass = 1200;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0.55f, 0};
    box.size = {1.8f, 0.8f, 4.2f};
    go.AddComponent<CarController>();
    auto& d = go.AddComponent<ComputerDriver>();
    d.waypoints = {from, to};
    d.restartAtEnd = true;
    d.SetCurrent(1);
    d.cruiseSpeed = cruise;
    return d;
  }
  Transform* Point(const Vector3& p) { return &Spawn("LanePoint", p).transform(); }
};

TEST_F(TrafficTest, ALongRunOnTwoLanesEndsWithoutAPileUp) {
  // Northbound at x = 3.5, southbound at x = -3.5; faster cars catch up with slower ones.
  Transform* n0 = Point({3.5f, 0, -300});
  Transform* n1 = Point({3.5f, 0, 300});
  Transform* s0 = Point({-3.5f, 0, 300});
  Transform* s1 = Point({-3.5f, 0, -300});
  std::vector<ComputerDriver*> cars;
  // Northbound cars take these from the rear forwards, so the 13 closes in on the 11 ahead of it.
  // Southbound cars take them in reverse, 14, 11, 13, 9 from the rear, so there the 14 and the 13
  // both catch up with a slower car.
  const float cruise[] = {9, 13, 11, 14};
  for (int k = 0; k < 4; ++k) {
    cars.push_back(&Car({3.5f, 0.6f, -280.0f + k * 60}, 0, n0, n1, cruise[k]));
    cars.push_back(&Car({-3.5f, 0.6f, 280.0f - k * 60}, 180, s0, s1, cruise[3 - k]));
  }
  std::vector<float> travelled(cars.size(), 0);
  std::vector<Vector3> last(cars.size());
  for (std::size_t k = 0; k < cars.size(); ++k) last[k] = cars[k]->transform().position();
  float worstLane = 0, worstTilt = 0;
  int stalled = 0;
  for (int i = 0; i < 60 * 60 * 5; ++i) {  // five minutes
    Step();
    for (std::size_t k = 0; k < cars.size(); ++k) {
      const Vector3 p = cars[k]->transform().position();
      const float step = Vector3::Distance(p, last[k]);
      // At 14 m/s a car covers about 0.23 m in one step, so 5 m clearly separates driving from the
      // jump of nearly 600 m back to the start of the lane.
      if (step < 5) travelled[k] += step;  // a lane restart jumps
      last[k] = p;
      worstLane = std::max(worstLane, std::fabs(std::fabs(p.x) - 3.5f));
      worstTilt = std::max(worstTilt, 1 - cars[k]->transform().up().y);
    }
    // Sampled once a second, this gives 300 samples for each of the 8 cars, 2400 in all; the limit
    // below comes to 8 * 300 / 10 = 240.
    if (i % 60 == 0)
      for (ComputerDriver* c : cars)
        stalled += std::fabs(c->gameObject().GetComponent<CarController>()->speed()) < 0.5f;
  }
  for (std::size_t k = 0; k < cars.size(); ++k)
    EXPECT_GT(travelled[k], 1500) << "car " << k << " kept going";
  EXPECT_LT(worstLane, 1.0f) << "kept to its lane";
  EXPECT_LT(worstTilt, 0.05f) << "nobody rolled over or climbed another car";
  EXPECT_LT(stalled, static_cast<int>(cars.size()) * 300 / 10) << "stood still under a tenth";
}

TEST_F(TrafficTest, TheSpawnerBringsAFarCarBackOntoItsLaneAheadOfItself) {
  Transform* a = Point({3.5f, 0, -300});
  Transform* b = Point({3.5f, 0, 300});
  ComputerDriver& far = Car({3.5f, 0.6f, 250}, 0, a, b, 10);
  GameObject& rig = Spawn("TrafficSpawn", {0, 1.7f, -100});
  auto& spawner = rig.AddComponent<TrafficSpawner>();
  spawner.cars.emplace_back(&far);
  spawner.radius = 150;
  // The car is 350 m from the spawner at z = -100, beyond the radius. Of the two lane points 60 m
  // away, z = -160 and z = -40, only the first has a northbound car coming towards the spawner.
  // The tolerance below leaves room for the distance driven since the move.
  spawner.spawnDistance = 60;
  StepSeconds(1);
  EXPECT_EQ(spawner.relocations(), 1);
  const Vector3 p = far.transform().position();
  EXPECT_NEAR(p.x, 3.5f, 0.3f);
  EXPECT_NEAR(p.z, -160, 15) << "60 m short of the spawner, driving towards it";
  EXPECT_EQ(far.current(), 1);
  StepSeconds(3);
  EXPECT_GT(far.transform().position().z, p.z + 10);
  EXPECT_EQ(spawner.relocations(), 1) << "within the radius it stays put";
}

}  // namespace
}  // namespace dt::test
