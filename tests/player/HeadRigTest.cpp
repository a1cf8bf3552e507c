// The view rides on the player's head rig in the real gameplay scene: walking bobs it,
// landing dips it, and at rest it holds the head height. Recorded steps follow the ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "player/FootstepSounds.h"
#include "player/PlayerTestSupport.h"
#include "player/playercontroller.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class HeadRigTest : public GameFixture {
 protected:
  void SetUp() override {
    GameManager::Of(world).CurrentLevel = 5;
    LoadGameplayAndGo();
    player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    GameObject* cam = world.Find("PlayerCamera");
    ASSERT_NE(cam, nullptr);
    camera = &cam->transform();
    StepSeconds(1.5);
    // A quiet concrete yard away from the streets.
    const Vector3 yard{0, 40, 700};
    player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {200, 1, 200}).SetTag("concrete");
    player->transform().SetPosition(yard);
    StepSeconds(1);
  }
  // The camera's height over the player's feet, each frame for `seconds`.
  std::vector<float> Heights(float seconds) {
    std::vector<float> out;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Step();
      out.push_back(player->transform().InverseTransformPoint(camera->position()).y);
    }
    return out;
  }
  static float Spread(const std::vector<float>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
  }

  GameObject* player = nullptr;
  Transform* camera = nullptr;
};

TEST_F(HeadRigTest, WalkingBobsTheViewLandingDipsItAndAtRestItHoldsHeadHeight) {
  const float rest = player->GetComponent<playercontroller>()->camerahighposition;
  const auto still = Heights(1);
  EXPECT_LT(Spread(still), 0.002f) << "still at rest";
  EXPECT_NEAR(still.back(), rest, 0.005f);

  SetAxis("Vertical", 1);
  const auto walk = Heights(2);
  EXPECT_GT(Spread(walk), 0.02f) << "the walk bobs the view";
  EXPECT_NEAR(*std::max_element(walk.begin(), walk.end()), rest, 0.02f) << "around head height";
  const FootstepSounds* feet = player->GetComponent<FootstepSounds>();
  ASSERT_NE(feet, nullptr);
  ASSERT_NE(feet->lastStep(), nullptr);
  EXPECT_EQ(feet->lastStep()->name(), "sounds/footsteps/stone") << "concrete's recorded step";

  SetAxis("Vertical", 0);
  Heights(1);
  EXPECT_NEAR(Heights(1).back(), rest, 0.005f) << "back at rest";

  player->GetComponent<playercontroller>()->nextjump = 0;
  Press("Jump");
  const auto jump = Heights(1.5f);
  EXPECT_LT(*std::min_element(jump.begin(), jump.end()), rest - 0.04f) << "the landing dips";
  EXPECT_NEAR(Heights(1).back(), rest, 0.005f);
}

}  // namespace
}  // namespace dt::test
