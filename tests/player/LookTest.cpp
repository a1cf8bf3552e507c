/*
 * Drives the horizontal look on a body object and the vertical look on its child camera through
 * simulated input, then compares both the components' own angles and the directions the objects
 * really face. SetUp spawns the pair and steps one frame, so each test starts from a look that has
 * already run once. Tests set an axis or press a button first and then call Step, because input
 * takes effect only when a frame runs. One unit of mouse travel is worth 6 degrees, the figure
 * behind most expected values here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "player/camerarotate.h"
#include "player/playerrotate.h"
#include "support/SceneFixture.h"

namespace {

class LookTest : public dt::test::SceneFixture {
 protected:
  void SetUp() override {
    body = &Spawn("playerController");
    yaw = &body->AddComponent<playerrotate>();
    camera = &Spawn("camera", {0, 1.75f, 0}, &body->transform());
    pitch = &camera->AddComponent<camerarotate>();
    Step();
  }

  // Degrees the body faces right of its start.
  float Yaw() const {
    const dt::Vector3 f = body->transform().forward();
    // With x given first, an unrotated body looking down +z reads 0 and one looking down +x reads
    // 90.
    return std::atan2(f.x, f.z) * dt::Mathf::Rad2Deg;
  }
  // Degrees the camera looks up.
  float Pitch() const { return std::asin(camera->transform().forward().y) * dt::Mathf::Rad2Deg; }

  dt::GameObject* body = nullptr;
  dt::GameObject* camera = nullptr;
  playerrotate* yaw = nullptr;
  camerarotate* pitch = nullptr;
};

// One frame of travel 1 gives 6 degrees; the same frame while aiming gives 6 / 60 = 0.1. The axis
// goes back to zero after a single frame so that the travel is counted once.
TEST_F(LookTest, AimingTurnsSixtyTimesLess) {
  SetAxis("Mouse X", 1);
  Step();
  SetAxis("Mouse X", 0);
  Step();
  const float free = yaw->rotationX;
  EXPECT_FLOAT_EQ(free, 6);
  EXPECT_NEAR(Yaw(), 6, 0.01f);

  Press("Aim", 10);
  SetAxis("Mouse X", 1);
  Step();
  SetAxis("Mouse X", 0);
  Step();
  EXPECT_NEAR(yaw->rotationX - free, 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(yaw->sensitivityX, 0.1f);
}

// A drag of 100 asks for about 600 degrees, far past the limit. The sway is added after the clamp,
// so rotationY may exceed 70 by as much as idleSway, and the bound allows for that.
TEST_F(LookTest, PitchStaysWithinSeventyDegreesBeforeTheSway) {
  for (float drag : {100.0f, -100.0f}) {
    SCOPED_TRACE(drag);
    SetAxis("Mouse Y", drag);
    Step(3);
    EXPECT_LE(std::fabs(pitch->rotationY), 70 + pitch->idleSway + 1e-4f);
    EXPECT_GT(std::fabs(pitch->rotationY), 69.9f);
    EXPECT_NEAR(Pitch(), drag > 0 ? 70 : -70, 0.1f);
  }
}

// One full turn is taken off or added before clamping: -400 becomes -40, but -800 only gets to
// -440 and is then cut to -360.
TEST_F(LookTest, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  for (const Case c :
       {Case{-400, -360, 360, -40}, Case{400, -360, 360, 40}, Case{-800, -360, 360, -360},
        Case{100, -70, 70, 70}, Case{-100, -70, 70, -70}, Case{30, -70, 70, 30}}) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(playerrotate::ClampAngle(c.angle, c.min, c.max), c.expected);
    EXPECT_FLOAT_EQ(camerarotate::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST_F(LookTest, IdleSwayAddsUpOnlyWhileNotAiming) {
  float expected = pitch->rotationY;
  for (int i = 0; i < 30; ++i) {
    Step();
    // Read after Step, so this is the same time value the frame used for its own sway.
    expected += std::sin(world.time().time) * 0.01f;
  }
  EXPECT_NEAR(pitch->rotationY, expected, 1e-5f);
  EXPECT_NE(pitch->rotationY, 0);

  // Held for 100 frames, which covers the 31 frames stepped below.
  Press("Aim", 100);
  Step();
  const float held = pitch->rotationY;
  Step(30);
  EXPECT_FLOAT_EQ(pitch->rotationY, held);
  EXPECT_FLOAT_EQ(pitch->idleSway, 0);
}

// Yaw stops at a higher time scale than pitch: 0.22 already freezes the yaw, while the pitch still
// gains its 6 degrees, give or take the sway. At 0.1 the pitch is frozen too.
TEST_F(LookTest, AtTimeScaleBetweenTheThresholdsOnlyThePitchFollows) {
  world.time().timeScale = 0.22f;
  SetAxis("Mouse X", 1);
  SetAxis("Mouse Y", 1);
  Step();
  EXPECT_FLOAT_EQ(yaw->rotationX, 0);
  EXPECT_GT(pitch->rotationY, 5.9f);
  world.time().timeScale = 0.1f;
  const float frozen = pitch->rotationY;
  Step();
  EXPECT_FLOAT_EQ(pitch->rotationY, frozen);
}

TEST_F(LookTest, DefaultKickSettingsNeverBuildAnOffset) {
  for (float drag : {-1.0f, 1.0f, -3.0f}) {
    SetAxis("Mouse X", drag);
    SetAxis("Mouse Y", drag);
    Step(5);
    EXPECT_FLOAT_EQ(yaw->totalOffsetX, 0);
    EXPECT_FLOAT_EQ(pitch->totalOffsetY, 0);
    EXPECT_FLOAT_EQ(pitch->offsetY, 0);
  }
}

// The drag of 5 first turns the body 30 degrees, which climbing must discard. Afterwards one unit
// adds 6 to the ladder's 90 degrees, giving 96 and not 36.
TEST_F(LookTest, ClimbingFacesTheLadderAndRebasesTheYaw) {
  SetAxis("Mouse X", 5);
  Step();
  SetAxis("Mouse X", 0);
  yaw->climbing = true;
  yaw->ladderforward = {1, 0, 0};
  Step();
  EXPECT_FLOAT_EQ(yaw->rotationX, 0);
  EXPECT_NEAR(Yaw(), 90, 0.01f);
  yaw->climbing = false;
  SetAxis("Mouse X", 1);
  Step();
  EXPECT_NEAR(Yaw(), 96, 0.01f);
}

TEST_F(LookTest, ABodyPlacedFromOutsideFacesWhereItWasPlacedAndTurnsFromThere) {
  // The level places the player at the spawn point a few frames after the look started.
  SetAxis("Mouse X", 2);
  Step();
  SetAxis("Mouse X", 0);
  Step(10);
  // Turned directly through the transform, so the look has to take over 90 as its new base and
  // drop the 12 degrees it had gathered.
  body->transform().SetRotation(dt::Quaternion::Euler(0, 90, 0));
  Step(60);
  EXPECT_NEAR(Yaw(), 90, 0.01f);
  EXPECT_FLOAT_EQ(yaw->rotationX, 0);
  SetAxis("Mouse X", 1);
  Step();
  SetAxis("Mouse X", 0);
  Step(10);
  EXPECT_NEAR(Yaw(), 96, 0.01f);
}

// Escape shows the pointer and a second press hides it again, however long each press lasts.
TEST_F(LookTest, EachEscapePressTogglesThePointerOnce) {
  for (int held : {1, 2, 5}) {
    SCOPED_TRACE(held);
    for (bool shown : {true, false}) {
      dt::ScriptEvent key;
      key.key = dt::KeyCode::Escape;
      key.action = dt::ScriptEvent::Action::KeyPress;
      world.System<dt::InputSystem>().script().Queue(key);
      key.action = dt::ScriptEvent::Action::KeyRelease;
      // The release comes this many frames after the press, and the Step below runs two frames
      // past it, so each press is over before the next one starts.
      key.frame = held;
      world.System<dt::InputSystem>().script().Queue(key);
      Step(held + 2);
      EXPECT_EQ(yaw->stop, shown);
      EXPECT_EQ(pitch->stop, shown);
    }
  }
}

}  // namespace
