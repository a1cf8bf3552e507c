// Recorded steps on the player: timed by the distance walked, chosen by the ground's tag.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "player/FootstepSounds.h"
#include "player/PlayerTestSupport.h"
#include "player/playercontroller.h"
#include "support/SceneFixture.h"

namespace {

using player_test::Box;
using player_test::Sound;

// Asphalt (untagged) behind the start line, a lawn ahead of it, a metal plate with no
// recordings beyond that; the player walks ahead through the real controller.
class FootstepSoundsTest : public dt::test::SceneFixture {
 protected:
  void SetUp() override {
    Box(world, "street", {0, -0.5f, -25}, {40, 1, 50});
    Box(world, "lawn", {0, -0.5f, 10}, {40, 1, 20}).SetTag("grass");
    Box(world, "plate", {0, -0.5f, 40}, {40, 1, 40}).SetTag("metal");
    player = &world.CreateObject("playerController");
    player->SetActive(false);
    auto& cc = player->AddComponent<dt::CharacterController>();
    cc.center = {0, 1, 0};
    dt::GameObject& camera = world.CreateObject("camera", &player->transform());
    camera.transform().SetLocalPosition({0, 1.75f, 0});
    loop = &player->AddComponent<dt::AudioSource>();
    loop->playOnAwake = false;
    auto& steps = player->AddComponent<dt::AudioSource>();
    steps.playOnAwake = false;
    auto& pc = player->AddComponent<playercontroller>();
    pc.mycamera = &camera;
    pc.myAudioSource = loop;
    pc.walkloop = Sound("walk", 0.5);
    feet = &player->AddComponent<FootstepSounds>();
    feet->controller = &cc;
    feet->source = &steps;
    feet->loop = loop;
    feet->surfaces = {{"Untagged", {asphalt[0], asphalt[1]}}, {"grass", {grass}}};
    player->transform().SetPosition({0, 0, -12});
    player->SetActive(true);
    Step(10);
  }
  // Steps heard over `seconds` and the clips they were.
  std::vector<const dt::AudioClip*> Walk(float seconds, float forward = 1) {
    SetAxis("Vertical", forward);
    std::vector<const dt::AudioClip*> heard;
    std::size_t count = feet->stepCount();
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Step();
      if (feet->stepCount() != count) heard.push_back(feet->lastStep());
      count = feet->stepCount();
    }
    return heard;
  }

  const dt::AudioClip* asphalt[2] = {Sound("step_asphalt1", 0.2), Sound("step_asphalt2", 0.2)};
  const dt::AudioClip* grass = Sound("step_grass", 0.2);
  dt::GameObject* player = nullptr;
  dt::AudioSource* loop = nullptr;
  FootstepSounds* feet = nullptr;
};

TEST_F(FootstepSoundsTest, StepsFollowTheWalkAndTheGroundsTagAndStopAtRest) {
  EXPECT_TRUE(Walk(1, 0).empty()) << "standing still is silent";

  // 4 m/s over 1.6 m strides: about five steps in two seconds, the asphalt's in turn.
  const auto street = Walk(2);
  ASSERT_GE(street.size(), 4u);
  ASSERT_LE(street.size(), 6u);
  for (std::size_t i = 0; i < street.size(); ++i) EXPECT_EQ(street[i], asphalt[i % 2]) << i;
  EXPECT_EQ(loop->volume, 0) << "the loop is silent where steps are recorded";
  EXPECT_TRUE(loop->isPlaying()) << "though it still plays for what listens to it";

  const auto lawn = Walk(3);  // over the line at z = 0
  ASSERT_FALSE(lawn.empty());
  EXPECT_EQ(lawn.back(), grass);

  SetAxis("Vertical", 0);
  EXPECT_TRUE(Walk(1, 0).empty()) << "stopping is silent";

  // Past the lawn the plate has no recordings: the walk loop is heard again.
  Walk(6);
  ASSERT_GT(player->transform().position().z, 21);
  EXPECT_EQ(feet->lastStep(), grass);
  EXPECT_EQ(loop->volume, 1);
  EXPECT_TRUE(loop->isPlaying());
}

}  // namespace
