/*
 * Lets computer drivers steer real cars along waypoints on flat ground and checks where they go,
 * stop and start again. Each car gets a body, a box, a CarController and a ComputerDriver; the
 * tests then add waypoints and only step the scene, giving no pedal or steering input themselves.
 * Results come from the car's position, its controller's speed and the driver's own state.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"

namespace dt::test {
namespace {

class ComputerDriverTest : public PhysicsScene {
 protected:
  ComputerDriverTest() { StaticBox("Ground", {0, -0.5f, 0}, {600, 1, 600}); }
  ComputerDriver& Driven(const Vector3& at, float yaw = 0) {
    GameObject& go = Spawn("Car", at);
    go.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    go.AddComponent<Rigidbody>().mass = 1200;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0.55f, 0};
    box.size = {1.8f, 0.8f, 4.2f};
    go.AddComponent<CarController>();
    return go.AddComponent<ComputerDriver>();
  }
  Transform* Point(const Vector3& p) { return &Spawn("Waypoint", p).transform(); }
  static Vector3 At(const ComputerDriver& d) { return d.transform().position(); }
  static float Speed(const ComputerDriver& d) {
    return d.gameObject().GetComponent<CarController>()->speed();
  }
};

TEST_F(ComputerDriverTest, DrivesRoundItsWaypointsAndParksAtTheEnd) {
  ComputerDriver& d = Driven({0, 0.6f, 0});
  const Vector3 route[] = {{0, 0, 60}, {50, 0, 70}, {60, 0, 0}, {20, 0, -20}};
  for (const Vector3& p : route) d.waypoints.emplace_back(Point(p));
  // Keeps the highest waypoint index seen; 3 is the last of the four, so the route was followed to
  // its final leg.
  int reached = 0;
  for (int i = 0; i < 60 * 60 && !d.arrived(); ++i) {
    Step();
    reached = std::max(reached, d.current());
  }
  EXPECT_TRUE(d.arrived());
  EXPECT_EQ(reached, 3);
  EXPECT_LT(Vector3::Distance(At(d), {20, 0.3f, -20}), d.arriveDistance + 1);
  StepSeconds(3);
  EXPECT_LT(std::fabs(Speed(d)), 0.2f) << "parked";
}

TEST_F(ComputerDriverTest, BrakesForWhatStandsAheadAndStopsOnRequest) {
  ComputerDriver& d = Driven({0, 0.6f, 0});
  d.waypoints.emplace_back(Point({0, 0, 400}));
  StaticBox("Crate", {0, 1, 80}, {3, 2, 3});  // in the lane, near face at z = 78.5
  StepSeconds(20);
  // The position is the car's origin, so noseLength is added to compare its front with the crate.
  // The nose must stop short of the face, but no more than stopGap plus 2 m away.
  const float nose = At(d).z + d.noseLength;
  EXPECT_LT(nose, 78.5f);
  EXPECT_GT(nose, 78.5f - d.stopGap - 2);
  EXPECT_LT(std::fabs(Speed(d)), 0.3f);
  EXPECT_TRUE(d.blocked());
  world.Destroy(world.Find("Crate"));
  StepSeconds(4);
  EXPECT_GT(Speed(d), 5) << "drives on once the way is clear";
  d.Stop();
  StepSeconds(4);
  EXPECT_LT(std::fabs(Speed(d)), 0.2f);
  d.Go();
  StepSeconds(3);
  EXPECT_GT(Speed(d), 3);
}

TEST_F(ComputerDriverTest, AQueueOfCarsKeepsItsGapsBehindAStoppedLeader) {
  const int n = 4;
  std::vector<ComputerDriver*> cars;
  for (int k = 0; k < n; ++k) {
    ComputerDriver& d = Driven({0, 0.6f, -k * 12.0f});
    d.waypoints.emplace_back(Point({0, 0, 500}));
    cars.push_back(&d);
  }
  StepSeconds(6);
  // Only the leader is told to stop; the cars behind must notice it and brake on their own.
  cars[0]->Stop();
  StepSeconds(10);
  for (int k = 1; k < n; ++k) {
    // Origins are a car length further apart than the bumpers, so the 4.2 m box is taken off: the
    // starting distance of 12 m is a gap of 7.8 m.
    const float gap = At(*cars[k - 1]).z - At(*cars[k]).z - 4.2f;
    EXPECT_GT(gap, 1) << k;
    EXPECT_LT(gap, 10) << k;
    EXPECT_LT(std::fabs(Speed(*cars[k])), 0.3f) << k;
  }
}

TEST_F(ComputerDriverTest, ALaneStartsAgainAtItsFirstPointOnceTheStartIsClear) {
  ComputerDriver& d = Driven({0, 0.6f, 0});
  d.restartAtEnd = true;
  d.waypoints.emplace_back(Point({0, 0, 0}));
  d.waypoints.emplace_back(Point({0, 0, 60}));
  // The car already stands on the first point, so it heads for the second.
  d.SetCurrent(1);
  float farthest = 0;
  bool wrapped = false;
  for (int i = 0; i < 60 * 20; ++i) {
    Step();
    const float z = At(d).z;
    // The lane runs towards +z, so falling more than 20 m behind the farthest point shows that the
    // car was put back at the start. The flag stays set, since farthest is not reset.
    if (z < farthest - 20) wrapped = true;
    farthest = std::max(farthest, z);
  }
  EXPECT_TRUE(wrapped);
  EXPECT_LT(farthest, 60);
  EXPECT_FALSE(d.arrived());
}

}  // namespace
}  // namespace dt::test
