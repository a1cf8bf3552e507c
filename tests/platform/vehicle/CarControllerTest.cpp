#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarSound.h"

namespace dt::test {
namespace {

// A car of the default tuning on a long, flat floor, driven by scripted input.
class CarControllerTest : public PhysicsScene {
 protected:
  GameObject& Ground() { return StaticBox("Floor", {0, -0.5f, 800}, {400, 1, 2000}); }
  // Steps until `done` holds, for at most `seconds`; false when it never did.
  template <class Fn>
  bool StepUntil(Fn done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  CarController& Car(const Vector3& at = {0, 0.6f, -150}) {
    GameObject& go = Spawn("Car", at);
    auto& rb = go.AddComponent<Rigidbody>();
    rb.mass = 1200;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 0.55f, 0};
    box.size = {1.8f, 0.8f, 4.2f};
    auto& car = go.AddComponent<CarController>();
    car.controllable = true;
    car.engineRunning = true;
    return car;
  }
  // Holds the pedal and the wheel for `seconds`.
  void Drive(float pedal, float steer, double seconds) {
    SetAxis("Vertical", pedal);
    SetAxis("Horizontal", steer);
    StepSeconds(seconds);
  }
  Vector3 Pos(const CarController& car) const { return car.transform().position(); }
};

TEST_F(CarControllerTest, SettlesOnItsWheelsAndHoldsStillWhenNobodyDrives) {
  Ground();
  CarController& car = Car({0, 1.0f, 0});
  car.controllable = false;
  car.engineRunning = false;
  StepSeconds(2);
  EXPECT_EQ(car.wheelsOnGround(), 4);
  EXPECT_NEAR(car.speed(), 0, 0.05f);
  EXPECT_NEAR(Pos(car).x, 0, 0.05f);
  EXPECT_NEAR(Pos(car).z, 0, 0.05f);
  // Riding on the suspension, the body clear of the floor.
  EXPECT_GT(Pos(car).y, 0.15f);
  EXPECT_LT(Pos(car).y, 0.6f);
}

TEST_F(CarControllerTest, AcceleratesThroughTheGearsToItsTopSpeedAndNoFurther) {
  Ground();
  CarController& car = Car();
  StepSeconds(1);
  Drive(1, 0, 4);
  const float after4 = car.speed();
  EXPECT_GT(after4, 12);  // brisk from a standstill
  EXPECT_GE(car.gear(), 2);
  Drive(1, 0, 16);
  EXPECT_NEAR(car.speed(), car.topSpeed, 1.5f);
  EXPECT_LE(car.speed(), car.topSpeed + 0.5f);
  EXPECT_GE(car.gear(), 4);
  EXPECT_GT(car.rpm(), car.idleRpm);
  EXPECT_LT(car.rpm(), car.maxRpm + 1);
  // Straight ahead all the way (some 700 m).
  EXPECT_NEAR(Pos(car).x, 0, 1.0f);
}

TEST_F(CarControllerTest, BrakesToAStopInASaneDistanceAndThenReverses) {
  Ground();
  CarController& car = Car();
  StepSeconds(1);
  SetAxis("Vertical", 1);
  ASSERT_TRUE(StepUntil([&] { return car.speed() >= 20; }));
  const float from = Pos(car).z;
  SetAxis("Vertical", -1);
  int frames = 0;
  while (car.speed() > 0.1f && frames < 600) {
    Step();
    ++frames;
  }
  const float distance = Pos(car).z - from;
  // 20 m/s on dry tyres: between an emergency stop and a lazy one.
  EXPECT_GT(distance, 15);
  EXPECT_LT(distance, 45);
  EXPECT_LT(frames, 300);
  // Holding the pedal down from a standstill backs the car up.
  StepSeconds(2);
  EXPECT_EQ(car.gear(), -1);
  EXPECT_LT(car.speed(), -2);
  EXPECT_GE(car.speed(), -car.reverseTopSpeed - 0.5f);
}

TEST_F(CarControllerTest, SteersRightOnACircleThatWidensWithSpeed) {
  Ground();
  // Full lock at a crawl, then at a higher speed: the narrowing makes the second circle wider.
  float radius[2];
  const float pedal[2] = {0.25f, 0.6f};
  for (int run = 0; run < 2; ++run) {
    CarController& car = Car({run * 100.0f - 50, 0.6f, 0});
    StepSeconds(1);
    Drive(pedal[run], 1, 6);
    // Sample the path for a while and measure its spread about the centre.
    Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    const float yaw0 = car.transform().eulerAngles().y;
    for (int i = 0; i < 600; ++i) {
      Step();
      const Vector3 p = Pos(car);
      lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
    }
    radius[run] = ((hi.x - lo.x) + (hi.z - lo.z)) * 0.25f;
    EXPECT_NEAR(hi.x - lo.x, hi.z - lo.z, radius[run] * 0.3f) << "a circle, not a line";
    EXPECT_NE(car.transform().eulerAngles().y, yaw0);
    EXPECT_EQ(car.wheelsOnGround(), 4) << "stays on its wheels";
    EXPECT_LT(std::fabs(car.steerAngle()), car.maxSteerAngle + 0.01f);
    world.Destroy(&car.gameObject());
    SetAxis("Vertical", 0);
    SetAxis("Horizontal", 0);
    Step();
  }
  EXPECT_GT(radius[0], 3);
  EXPECT_GT(radius[1], radius[0] * 1.3f);
}

TEST_F(CarControllerTest, TurnsToTheRightForAPositiveWheel) {
  Ground();
  CarController& car = Car({0, 0.6f, 0});
  StepSeconds(1);
  Drive(0.5f, 1, 2);
  EXPECT_GT(Pos(car).x, 1);  // forward is +z, right is +x
}

TEST_F(CarControllerTest, ClimbsAKerb) {
  Ground();
  // A 15 cm kerb at z = -130, then raised ground ahead.
  StaticBox("Sidewalk", {0, 0.075f, -30}, {20, 0.15f, 200});
  CarController& car = Car();
  StepSeconds(1);
  const float level = Pos(car).y;
  Drive(0.6f, 0, 8);
  EXPECT_GT(Pos(car).z, -120);
  EXPECT_LT(Pos(car).z, 60);
  EXPECT_NEAR(Pos(car).y, level + 0.15f, 0.05f);
}

TEST_F(CarControllerTest, StopsAtAWallWithoutTunnelling) {
  Ground();
  StaticBox("Wall", {0, 2, -100}, {20, 4, 0.3f});  // near face at z = -100.15
  CarController& car = Car();
  StepSeconds(1);
  Drive(1, 0, 10);
  // The nose (2.1 m ahead of the origin) never passes the wall's near face.
  EXPECT_LT(Pos(car).z + 2.1f, -100.15f + 0.2f);
  EXPECT_GT(Pos(car).z, -110);
  EXPECT_LT(std::fabs(car.speed()), 2);
}

TEST_F(CarControllerTest, DrivesTheSamePathTwiceTheSameWay) {
  Ground();
  const float pedals[][2] = {{1, 0}, {0.7f, 0.6f}, {-1, 0}, {0.4f, -1}, {1, 0.2f}};
  Vector3 end[2];
  float yaw[2];
  for (int run = 0; run < 2; ++run) {
    CarController& car = Car({0, 0.6f, -50});
    StepSeconds(1);
    for (const auto& p : pedals) Drive(p[0], p[1], 1.5);
    end[run] = Pos(car);
    yaw[run] = car.transform().eulerAngles().y;
    world.Destroy(&car.gameObject());
    Drive(0, 0, 0.1);
  }
  EXPECT_NEAR(end[0].x, end[1].x, 1e-3f);
  EXPECT_NEAR(end[0].z, end[1].z, 1e-3f);
  EXPECT_NEAR(yaw[0], yaw[1], 0.05f);
  EXPECT_GT((end[0] - Vector3(0, 0.6f, -50)).magnitude(), 10);
}

TEST_F(CarControllerTest, RunsOnlyWithTheEngineOnAndObeysADriverWhenNotControllable) {
  Ground();
  CarController& car = Car();
  car.engineRunning = false;
  StepSeconds(1);
  Drive(1, 0, 1);
  EXPECT_NEAR(car.speed(), 0, 0.1f);
  car.gameObject().SendMessage("StartEngine");
  StepSeconds(2);
  EXPECT_GT(car.speed(), 5);
  EXPECT_TRUE(car.engineRunning);
  // A computer driver's commands take over once the player lets go.
  car.controllable = false;
  car.SetCommands({0, 0, 1, false});
  StepSeconds(3);
  EXPECT_NEAR(car.speed(), 0, 0.1f);
  car.SetCommands({0.5f, 0, 0, false});
  StepSeconds(2);
  EXPECT_GT(car.speed(), 3);
}

TEST_F(CarControllerTest, SkidsAndScreechesWhenTheHandbrakeLocksTheRearAtSpeedInATurn) {
  Ground();
  CarController& car = Car();
  GameObject& sounds = Spawn("Sounds", {}, &car.transform());
  auto& skid = Spawn("Skid", {}, &sounds.transform()).AddComponent<AudioSource>();
  skid.clip = static_cast<const AudioClip*>(
      AssetRegistry::Get().Add("test-audio/skid-loop", AudioClip::kType, {{"length", 1.0f}}));
  skid.loop = true;
  skid.playOnAwake = false;
  sounds.AddComponent<CarSound>().skid = &skid;
  StepSeconds(1);
  SetAxis("Vertical", 1);
  bool screechedStraight = false;
  ASSERT_TRUE(StepUntil([&] {
    screechedStraight |= skid.isPlaying() && car.speed() > 8;
    return car.speed() >= 18;
  }));
  EXPECT_FALSE(screechedStraight) << "rolling straight: the tyres are quiet";
  float worst = 0, loudest = 0;
  SetAxis("Horizontal", 1);
  Press("Handbrake", 60);
  for (int i = 0; i < 60; ++i) {
    Step();
    worst = std::max(worst, car.skid());
    if (skid.isPlaying()) loudest = std::max(loudest, skid.volume);
  }
  EXPECT_GT(worst, 0.3f);
  EXPECT_GT(loudest, 0.2f) << "the slide is heard";
}

TEST_F(CarControllerTest, SoundsFollowTheRevsTheSlideAndAHit) {
  Ground();
  StaticBox("Wall", {0, 2, -60}, {20, 4, 0.3f});
  CarController& car = Car();
  car.engineRunning = false;
  const auto* loop = static_cast<const AudioClip*>(
      AssetRegistry::Get().Add("test-audio/car-loop", AudioClip::kType, {{"length", 1.0f}}));
  GameObject& sounds = Spawn("Sounds", {}, &car.transform());
  auto source = [&](const char* name) {
    GameObject& o = Spawn(name, {}, &sounds.transform());
    auto& a = o.AddComponent<AudioSource>();
    a.clip = loop;
    a.loop = true;
    a.playOnAwake = false;
    return &a;
  };
  auto& cs = sounds.AddComponent<CarSound>();
  cs.engine = source("Engine");
  cs.skid = source("Skid");
  cs.crash = source("Crash");
  cs.crash->loop = false;
  StepSeconds(1);
  EXPECT_FALSE(cs.engine->isPlaying()) << "engine off: silent";
  car.StartEngine();
  Step();
  EXPECT_TRUE(cs.engine->isPlaying());
  const float idle = cs.engine->pitch;
  EXPECT_NEAR(idle, cs.idlePitch, 0.01f);
  Drive(1, 0, 1.5);
  EXPECT_GT(cs.engine->pitch, idle + 0.2f);
  EXPECT_LE(cs.engine->pitch, cs.maxPitch);
  EXPECT_EQ(cs.crashes(), 0);
  // Into the wall at speed: one crash, heard.
  ASSERT_TRUE(StepUntil([&] { return cs.crashes() > 0; }, 10));
  EXPECT_TRUE(cs.crash->isPlaying());
  // Deactivated (the driver got out, or the level is decided): everything stops.
  sounds.SetActive(false);
  EXPECT_FALSE(cs.engine->isPlaying());
}

}  // namespace
}  // namespace dt::test
