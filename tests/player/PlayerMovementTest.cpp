/*
 * Runs the player controller on a real floor with simulated input and checks walking, running,
 * crouching, jumping, falling, ladder climbing and the sounds that go with them. The fixture
 * prepares an inactive player with a camera and two audio sources: one loops the step and climb
 * sounds, the other plays single sounds such as landing and hurt cries. Tests adjust the
 * controller's fields, call Begin to place and activate the player, then set input and step
 * frames. Those that need the very first landing pass a settle of 0 and step by themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "player/PlayerTestSupport.h"
#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "player/weaponselector.h"
#include "support/SceneFixture.h"

namespace {

using player_test::Box;

class PlayerMovementTest : public dt::test::SceneFixture {
 protected:
  void SetUp() override {
    // Centred half a unit down and one unit thick, so the walking surface is at y = 0.
    Box(world, "floor", {0, -0.5f, 0}, {400, 1, 400});
    player = &world.CreateObject("playerController");
    // Stays inactive so that tests can set thresholds, ladder state or crouching before the
    // controller's first frame.
    player->SetActive(false);
    player->SetTag("Player");
    cc = &player->AddComponent<dt::CharacterController>();
    cc->center = {0, 1, 0};
    camera = &world.CreateObject("camera", &player->transform());
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 1.75f, 0});
    loop = &player->AddComponent<dt::AudioSource>();
    loop->playOnAwake = false;
    voice = &player->AddComponent<dt::AudioSource>();
    voice->playOnAwake = false;
    pc = &player->AddComponent<playercontroller>();
    pc->mycamera = camera;
    pc->myAudioSource = loop;
    pc->myAudioSource2 = voice;
    pc->walkloop = player_test::Sound("walk", 0.5);
    pc->runloop = player_test::Sound("run", 0.4);
    pc->crouchloop = player_test::Sound("crouch", 0.6);
    pc->hurtsounds = {player_test::Sound("hurt_a", 0.3), player_test::Sound("hurt_b", 0.3)};
    world.System<PlayerHealthChanged>().Add(nullptr, [this](float v) { hits.push_back(v); });
  }

  // Activates the player at `position` and lets it settle on whatever is below.
  void Begin(const dt::Vector3& position = {0, 0, 0}, int settle = 10) {
    player->transform().SetPosition(position);
    player->SetActive(true);
    Step(settle);
  }
  float HorizontalSpeed() const {
    const dt::Vector3 v = cc->velocity();
    // The vertical part is left out, so falling or being pressed to the ground does not count as
    // walking.
    return std::hypot(v.x, v.z);
  }

  dt::GameObject* player = nullptr;
  dt::GameObject* camera = nullptr;
  dt::CharacterController* cc = nullptr;
  dt::AudioSource* loop = nullptr;
  dt::AudioSource* voice = nullptr;
  playercontroller* pc = nullptr;
  std::vector<float> hits;
};

TEST_F(PlayerMovementTest, AnyStickDeflectionWalksAtFullSpeed) {
  for (float deflection : {0.2f, 0.5f, 1.0f}) {
    SCOPED_TRACE(deflection);
    // Only the first pass places the player; later ones go on from a player already walking, so a
    // change of deflection must not change the speed.
    if (!player->activeSelf()) Begin();
    SetAxis("Vertical", deflection);
    Step(20);
    EXPECT_NEAR(HorizontalSpeed(), pc->normalspeed, 0.05f);
    EXPECT_GT(cc->velocity().z, 0);
  }
  SetAxis("Vertical", 0);
  Step(3);
  EXPECT_NEAR(HorizontalSpeed(), 0, 1e-3f);
}

struct RunCase {
  float h, v;
  bool crouched;
  bool runs;
  float speed;
};

class PlayerRunTest : public PlayerMovementTest, public testing::WithParamInterface<RunCase> {};

// Running needs forward input and a standing player: sideways, backward and diagonal-backward
// input stay at 4 with the button held, and a crouched player stays at 1.
TEST_P(PlayerRunTest, RunsOnlyForwardAndStanding) {
  const RunCase& c = GetParam();
  Begin();
  // Crouching comes before the run button and the stick, so the player is already down when
  // running is asked for.
  if (c.crouched) {
    Press("Crouch");
    Step(2);
    ASSERT_TRUE(pc->crouching);
  }
  Hold("Fire2");
  SetAxis("Horizontal", c.h);
  SetAxis("Vertical", c.v);
  Step(20);
  EXPECT_EQ(pc->running, c.runs);
  EXPECT_FLOAT_EQ(pc->speed, c.speed);
  EXPECT_NEAR(HorizontalSpeed(), c.speed, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerRunTest,
                         testing::Values(RunCase{0, 1, false, true, 8},
                                         RunCase{1, 0, false, false, 4},
                                         RunCase{0, -1, false, false, 4},
                                         RunCase{0.7f, -0.7f, false, false, 4},
                                         RunCase{0, 1, true, false, 1}));

TEST_F(PlayerMovementTest, HeldJumpRepeatsAnIntervalAfterLandingNotAfterTakeOff) {
  Begin();
  Hold("Jump");
  std::vector<float> takeOffs, landings;
  bool grounded = cc->isGrounded();
  // Ends at the second take-off, or after 360 frames if the jump does not repeat.
  for (int i = 0; i < 60 * 6 && takeOffs.size() < 2; ++i) {
    Step();
    const bool now = cc->isGrounded();
    // Comparing with the previous frame's state records just the moment of each change.
    if (grounded && !now) takeOffs.push_back(world.time().time);
    if (!grounded && now) landings.push_back(world.time().time);
    grounded = now;
  }
  ASSERT_EQ(takeOffs.size(), 2u);
  ASSERT_GE(landings.size(), 1u);
  EXPECT_NEAR(takeOffs[1] - landings[0], pc->jumpinterval, 2 * kFrame);
  // Counting from take-off would make this gap equal to the interval alone; the time in the air
  // has to come on top.
  EXPECT_GT(takeOffs[1] - takeOffs[0], pc->jumpinterval + 0.1f);
}

// The step loop follows the pace the player moves at, frame by frame, and rests with him.
TEST_F(PlayerMovementTest, StepSoundsFollowThePaceAndPauseAtRest) {
  Begin();
  SetAxis("Vertical", 1);
  Step(10);
  EXPECT_EQ(loop->clip, pc->walkloop);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->loop);
  // Held for 40 frames: through the 10 of running and the 10 of crouching, and ending 20 frames
  // into the wait of 30 after standing up.
  Press("Fire2", 40);
  Step(10);
  EXPECT_EQ(loop->clip, pc->runloop);
  EXPECT_TRUE(loop->isPlaying());
  Press("Crouch");  // still holding run: crouching slows him all the same
  Step(10);
  EXPECT_EQ(loop->clip, pc->crouchloop);
  EXPECT_TRUE(loop->isPlaying());
  Press("Crouch");
  Step(30);  // up again, and run released
  EXPECT_EQ(loop->clip, pc->walkloop);
  EXPECT_TRUE(loop->isPlaying());
  SetAxis("Vertical", 0);
  Step(10);
  EXPECT_FALSE(loop->isPlaying());
  SetAxis("Vertical", 1);
  Step(10);
  EXPECT_EQ(loop->clip, pc->walkloop);
  EXPECT_TRUE(loop->isPlaying()) << "walking on resumes the loop";
}

// Take-off and landing each sound once on the second source, a drop as well as a jump.
TEST_F(PlayerMovementTest, TakeOffAndLandingSoundOnTheSecondSource) {
  pc->jumpclip = player_test::Sound("jump", 0.2);
  pc->landclip = player_test::Sound("land", 0.3);
  // Counts the unpaused voices of one clip, since isPlaying could tell neither which clip is heard
  // nor whether it was started twice.
  auto sounding = [&](const dt::AudioClip* c) {
    std::vector<dt::VoiceParams> out;
    voice->AppendVoices(out, 1, 0, false);
    return std::count_if(out.begin(), out.end(),
                         [&](const dt::VoiceParams& v) { return v.clip == c && !v.paused; });
  };
  // No settling frames, so the loop below stops on the landing frame itself, while the landing
  // clip still sounds.
  Begin({0, 1.5f, 0}, 0);
  for (int i = 0; i < 120 && !cc->isGrounded(); ++i) Step();
  ASSERT_TRUE(cc->isGrounded());
  EXPECT_EQ(sounding(pc->landclip), 1) << "landing from a drop";
  EXPECT_EQ(sounding(pc->jumpclip), 0);

  // Lifts the wait that follows a landing, so the press can jump at once.
  pc->nextjump = 0;
  Press("Jump");
  bool tookOff = false;
  for (int i = 0; i < 10 && !tookOff; ++i) {
    Step();
    tookOff = !cc->isGrounded();
  }
  ASSERT_TRUE(tookOff);
  EXPECT_EQ(sounding(pc->jumpclip), 1) << "take-off";
  for (int i = 0; i < 120 && !cc->isGrounded(); ++i) Step();
  ASSERT_TRUE(cc->isGrounded());
  EXPECT_GT(pc->nextcheck, world.time().time);
  EXPECT_EQ(sounding(pc->landclip), 1) << "the jump's landing";
}

class PlayerOverheadTest : public PlayerMovementTest, public testing::WithParamInterface<bool> {
 protected:
  // Its underside is at 2.15 - 0.1 = 2.05, just above a standing player.
  void Beam() { Box(world, "beam", {0, 2.15f, 0}, {4, 0.2f, 4}); }
};

// Under the beam the crouch is refused and height, centre and camera target keep their standing
// values.
TEST_P(PlayerOverheadTest, CrouchNeedsRoomOverhead) {
  const bool blocked = GetParam();
  if (blocked) Beam();
  Begin();
  Press("Crouch");
  Step(2);
  EXPECT_EQ(pc->crouching, !blocked);
  const float height = blocked ? pc->normalHeight : pc->crouchHeight;
  EXPECT_FLOAT_EQ(cc->height, height);
  // A centre at half the height keeps the bottom of the collider at the feet when the height
  // changes.
  EXPECT_FLOAT_EQ(cc->center.y, height * 0.5f);
  EXPECT_FLOAT_EQ(pc->cameranextposition, blocked ? pc->camerahighposition : pc->cameralowposition);
}

// The jump itself happens in both cases; the beam decides only whether the player stands up for
// it.
TEST_P(PlayerOverheadTest, JumpFromCrouchStandsUpOnlyWithRoom) {
  const bool blocked = GetParam();
  pc->nextjump = 0;
  pc->jumpinterval = 0;
  Begin();
  Press("Crouch");
  Step(2);
  ASSERT_TRUE(pc->crouching);
  // Something low comes overhead after the player crouched.
  if (blocked) Beam();
  Step(2);
  Press("Jump");
  // A single frame, so moveDirection still holds the full take-off speed.
  Step(1);
  EXPECT_FLOAT_EQ(pc->moveDirection.y, pc->jumpHeight);
  EXPECT_EQ(pc->crouching, blocked);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerOverheadTest, testing::Bool());

// A drop height and whether the time spent falling from it passes the threshold.
struct FallCase {
  float height;
  bool hurts;
};

class PlayerFallTest : public PlayerMovementTest, public testing::WithParamInterface<FallCase> {};

TEST_P(PlayerFallTest, LandingAfterTheFallThresholdHurts) {
  // Set before Begin because the fall starts with the first frame.
  pc->falltreshold = 0.3f;
  pc->falldamage = 10;
  Begin({0, GetParam().height, 0}, 0);
  bool landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    Step();
    landed = cc->isGrounded();
  }
  ASSERT_TRUE(landed);
  if (GetParam().hurts) {
    ASSERT_GT(pc->airTime, pc->falltreshold);
    // Damage grows with the whole time in the air, not with the part above the threshold: 0.5
    // seconds would cost 0.5 * 10 * 2 = 10 points.
    EXPECT_NEAR(1000 - pc->hitpoints, pc->airTime * pc->falldamage * 2, 1e-3f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0], pc->hitpoints / 100);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NE(std::find(pc->hurtsounds.begin(), pc->hurtsounds.end(), voice->clip),
              pc->hurtsounds.end());
  } else {
    EXPECT_LT(pc->airTime, pc->falltreshold);
    EXPECT_FLOAT_EQ(pc->hitpoints, 1000);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(voice->clip, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerFallTest,
                         testing::Values(FallCase{3.0f, true}, FallCase{0.3f, false}));

// Turning input response off blocks the stick but not the jump. Height is not compared at the end,
// as the held jump may have the player in the air.
TEST_F(PlayerMovementTest, WithoutInputResponseThePlayerStillFallsAndJumpsInPlace) {
  pc->respondstoInput = false;
  pc->nextjump = 0;
  Begin({0, 1, 0}, 0);
  SetAxis("Vertical", 1);
  Step(60);
  EXPECT_TRUE(cc->isGrounded());
  Hold("Jump");
  Step(90);
  const dt::Vector3 p = player->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_GT(pc->nextjump, 0);
}

TEST_F(PlayerMovementTest, OnALadderInTheAirThePlayerClimbsWithoutGravity) {
  playerrotate& look = player->AddComponent<playerrotate>();
  weaponselector& inventory = player->AddComponent<weaponselector>();
  pc->climbladder = true;
  pc->climbdirection = {0, 1, 0};
  pc->ladderforward = {1, 0, 0};
  pc->ladderposition = {0, 5, 0.5f};
  // Set beforehand so that the check below shows the ladder ending a crouch.
  pc->crouching = true;
  Begin({0, 5, 0}, 0);
  SetAxis("Vertical", 1);
  Step();
  // Up the ladder, plus the pull towards the ladder point.
  EXPECT_NEAR(pc->moveDirection.y, pc->climbspeed, 1e-3f);
  EXPECT_NEAR(pc->moveDirection.z, pc->climbspeed, 0.05f);
  EXPECT_TRUE(inventory.hideweapons);
  EXPECT_TRUE(look.climbing);
  EXPECT_EQ(look.ladderforward, pc->ladderforward);
  EXPECT_FALSE(pc->crouching);

  // Standing still at the ladder point the player hangs there.
  SetAxis("Vertical", 0);
  Step();
  // With the ladder point moved to the player there is no pull left, so a change in height could
  // come only from gravity.
  pc->ladderposition = player->transform().position();
  const float y = player->transform().position().y;
  Step(30);
  EXPECT_NEAR(player->transform().position().y, y, 1e-3f);
  // Time on the ladder does not count as falling, or letting go after a long climb would hurt on
  // landing.
  EXPECT_FLOAT_EQ(pc->airTime, 0);

  // Off the ladder gravity takes over again.
  pc->climbladder = false;
  Step(10);
  EXPECT_LT(player->transform().position().y, y - 0.1f);
  EXPECT_FALSE(inventory.hideweapons);
  EXPECT_FALSE(look.climbing);
}

TEST_F(PlayerMovementTest, ClimbSoundLoopsWhileMovingOnTheLadderAndStopsAtRest) {
  pc->climbloop = player_test::Sound("climb", 0.7);
  pc->climbladder = true;
  pc->climbdirection = {0, 1, 0};
  pc->ladderforward = {1, 0, 0};
  // The same point the player starts at, so without the stick nothing moves him and the loop has
  // no reason to play.
  pc->ladderposition = {0, 5, 0};
  Begin({0, 5, 0}, 0);
  Step();
  EXPECT_FALSE(loop->isPlaying()) << "hanging still is silent";
  pc->ladderposition = {0, 40, 0};  // the pull towards the ladder point leads on up
  SetAxis("Vertical", 1);
  Step(3);
  EXPECT_EQ(loop->clip, pc->climbloop);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->loop);
  StepSeconds(1.5);  // longer than the clip: it loops on
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(loop->clip, pc->climbloop);
  SetAxis("Vertical", 0);
  // Letting go of the stick is not enough: the pull towards the far point would keep him moving
  // and the sound going.
  pc->ladderposition = player->transform().position();
  Step(3);
  EXPECT_FALSE(loop->isPlaying()) << "stopping on the ladder stops the sound";
}

}  // namespace
