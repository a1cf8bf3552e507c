// The bike's riding model on a flat floor, ridden by scripted input (or by commands, for
// two bikes side by side).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/PhysicsScene.h"
#include "platform/vehicle/BikeController.h"

namespace dt::test {
namespace {

// Counts the controller's "RiderThrown" messages.
class ThrowCounter : public Behaviour {
 public:
  int thrown = 0;
  void RiderThrown() { ++thrown; }
  static void Describe(Meta<ThrowCounter>& m) {
    m.message("RiderThrown", &ThrowCounter::RiderThrown);
  }
};
REGISTER_COMPONENT(ThrowCounter);

// Each test builds its bikes through Bike() on a fixed floor and drives them in real steps, either
// with axis values or with commands. What is checked afterwards is read from the bike's own
// accessors and its transform.
class BikeControllerTest : public PhysicsScene {
 protected:
  // The slab is 1 m thick and centred at y = -0.5, so its top is at y = 0. It runs from z = -200
  // to z = 1000, which leaves room for the long full-throttle runs towards +z.
  BikeControllerTest() { StaticBox("Floor", {0, -0.5f, 400}, {400, 1, 1200}); }
  BikeController& Bike(const Vector3& at = {0, 0.4f, 0}, bool player = true) {
    GameObject& go = Spawn("Bike", at);
    go.AddComponent<Rigidbody>().mass = 230;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0.6f, 0};
    box.size = {0.7f, 0.5f, 1.9f};
    // The member is overwritten on each call, so with several bikes it points at the pivot of the
    // one built last.
    lean = &Spawn("Lean", {}, &go.transform());
    auto& bike = go.AddComponent<BikeController>();
    bike.leanPivot = &lean->transform();
    bike.controllable = player;
    bike.engineRunning = true;
    return bike;
  }
  // The axes keep their values after the call returns, so a later StepSeconds goes on riding with
  // the same input.
  void Ride(float throttle, float steer, double seconds) {
    SetAxis("Vertical", throttle);
    SetAxis("Horizontal", steer);
    StepSeconds(seconds);
  }
  // Degrees from +z, positive towards +x: a forward of (1, 0, 0) gives 90. The result lies between
  // -180 and 180, so subtracting two headings only works while the turn does not cross that seam.
  static float Heading(const BikeController& b) {
    const Vector3 f = b.transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
  GameObject* lean = nullptr;
};

TEST_F(BikeControllerTest, RidesOnItsSpringAcceleratesAndBrakesToAStopWithoutReversing) {
  BikeController& bike = Bike();
  StepSeconds(1);
  EXPECT_TRUE(bike.grounded());
  EXPECT_NEAR(bike.transform().position().y, bike.rideHeight, 0.1f);
  EXPECT_NEAR(bike.speed(), 0, 0.05f) << "parked on its brakes";

  Ride(1, 0, 4);
  EXPECT_GT(bike.speed(), 15);
  EXPECT_LT(bike.speed(), bike.topSpeed);
  EXPECT_NEAR(bike.transform().position().x, 0, 0.2f) << "straight ahead";
  Ride(1, 0, 20);
  EXPECT_NEAR(bike.speed(), bike.topSpeed, 2.5f);
  EXPECT_LE(bike.speed(), bike.topSpeed);

  const float from = bike.transform().position().z;
  // The same axis first brakes and then reverses. The loop ends at 0.05, before the bike backs
  // off, so the distance below is pure braking; the 600 steps only bound a bike that fails to
  // stop.
  SetAxis("Vertical", -1);
  int frames = 0;
  while (bike.speed() > 0.05f && frames < 600) {
    Step();
    ++frames;
  }
  // Stopped by the brakes in some 50 m from top speed.
  EXPECT_LT(frames * kFrame, 4.5);
  EXPECT_LT(bike.transform().position().z - from, 70);
  EXPECT_FALSE(bike.crashed());
  // Holding on backs it off, slowly.
  StepSeconds(4);
  EXPECT_LT(bike.speed(), -0.5f);
  EXPECT_GE(bike.speed(), -bike.reverseTopSpeed - 0.05f);
}

TEST_F(BikeControllerTest, LeansIntoTheTurnItRidesWithinItsLimit) {
  struct Case {
    float steer;
    float sign;
  };
  // The bikes start 200 m apart, at x = 100 and x = -100. Multiplying by the sign lets one set of
  // checks serve both turns: a lean of -15 with sign -1 counts as 15.
  for (const Case c : {Case{1, 1}, Case{-1, -1}}) {
    BikeController& bike = Bike({c.sign * 100, 0.4f, 0});
    Ride(1, 0, 2.5);
    const float before = Heading(bike);
    Ride(0.6f, c.steer, 1.5);
    EXPECT_GT(c.sign * bike.lean(), 10) << c.steer;
    EXPECT_LE(std::fabs(bike.lean()), bike.maxLean + 0.01f);
    EXPECT_GT(c.sign * (Heading(bike) - before), 20) << "turned the way it leans";
    // The model leans, the body stays upright.
    EXPECT_NEAR(bike.transform().eulerAngles().z, 0, 0.5f);
    EXPECT_GT(std::fabs(lean->transform().localEulerAngles().z), 5);
    Ride(0, 0, 3);
    EXPECT_NEAR(bike.lean(), 0, 2) << "upright again on a straight";
    // Input is shared by the whole scene, so the first bike has to be off before the second is
    // ridden.
    bike.gameObject().SetActive(false);
  }
}

TEST_F(BikeControllerTest, WheeliesFromLowSpeedAndStoppiesUnderHardBrakingWithinLimits) {
  BikeController& bike = Bike();
  Ride(1, 0, 0.6);
  EXPECT_GT(bike.pitch(), 5) << "full throttle from a standstill lifts the front";
  Ride(1, 0, 1);
  EXPECT_LE(bike.pitch(), bike.maxWheelie + 0.01f);
  Ride(1, 0, 3);
  EXPECT_NEAR(bike.pitch(), 0, 0.01f) << "down again past the wheelie speed";
  // The braking check means something only if the bike is still above stoppieSpeed for a while,
  // hence the margin of 4 and an ASSERT that ends the test otherwise.
  ASSERT_GT(bike.speed(), bike.stoppieSpeed + 4);
  Ride(-1, 0, 0.4);
  EXPECT_LT(bike.pitch(), -5) << "a hard brake at speed lifts the rear";
  EXPECT_GE(bike.pitch(), -bike.maxStoppie - 0.01f);
  Ride(-1, 0, 4);
  EXPECT_NEAR(bike.pitch(), 0, 0.01f) << "down again once slow";
}

TEST_F(BikeControllerTest, AHardCrashThrowsTheRiderAndTheBikeStandsUpLater) {
  StaticBox("Wall", {0, 1, 60}, {20, 2, 1});
  BikeController& bike = Bike();
  auto& counter = bike.gameObject().AddComponent<ThrowCounter>();
  SetAxis("Vertical", 1);
  float atImpact = 0;
  for (int i = 0; i < 600 && !bike.crashed(); ++i) {
    // Read before the step, because the step that sets crashed() may already have changed the
    // speed.
    atImpact = bike.speed();
    Step();
  }
  ASSERT_TRUE(bike.crashed());
  EXPECT_GT(atImpact, bike.crashSpeed);
  StepSeconds(0.5);
  EXPECT_EQ(counter.thrown, 1);
  EXPECT_EQ(bike.crashes(), 1);
  EXPECT_GT(bike.thrownVelocity().z, 3) << "thrown on forwards";
  EXPECT_GT(bike.thrownVelocity().y, 0);
  EXPECT_GT(std::fabs(bike.lean()), 60) << "on its side";
  // Throttle goes back to zero so the bike does not ride off once it is up. With the half second
  // above, slightly more than recoverTime has passed since the crash.
  Ride(0, 0, bike.recoverTime);
  EXPECT_FALSE(bike.crashed());
  EXPECT_NEAR(bike.lean(), 0, 1);
  EXPECT_EQ(counter.thrown, 1);
}

TEST_F(BikeControllerTest, ACreepIntoAWallIsNoCrash) {
  // The near face is at z = 3.5 and the bike's box reaches z = 0.95, so there are only about 2.5 m
  // in which to gain speed.
  StaticBox("Wall", {0, 1, 4}, {20, 2, 1});
  BikeController& bike = Bike();
  Ride(0.3f, 0, 5);
  EXPECT_FALSE(bike.crashed());
}

TEST_F(BikeControllerTest, TheSameRideTwiceTakesTheSamePath) {
  const BikeController::Commands script[] = {
      {1, 0, 0, 0}, {1, 0.7f, 0, 0}, {0.5f, -1, 0, 0}, {0, 0, 1, 0}, {0.4f, 0.3f, 0, 1}};
  std::vector<Vector3> path[2];
  std::vector<float> leans[2];
  for (int run = 0; run < 2; ++run) {
    // Not player controlled, so the commands steer it instead of the axes.
    BikeController& bike = Bike({0, 0.4f, 0}, false);
    for (const auto& c : script) {
      bike.SetCommands(c);
      StepSeconds(1.5);
      path[run].push_back(bike.transform().position());
      leans[run].push_back(bike.lean());
    }
    // The first bike must be gone before the next one spawns at the same point, or the two runs
    // would not start alike.
    world.Destroy(&bike.gameObject());
    Step();
  }
  for (std::size_t i = 0; i < path[0].size(); ++i) {
    EXPECT_EQ(path[0][i], path[1][i]) << i;
    // Compared without a tolerance: the runs have to agree to the last bit, not just closely.
    EXPECT_EQ(leans[0][i], leans[1][i]) << i;
  }
  // Two bikes that never moved would also match, so the path has to lead somewhere.
  EXPECT_GT(path[0].back().z, 10) << "it went somewhere";
}

}  // namespace
}  // namespace dt::test
