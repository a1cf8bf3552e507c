#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "player/playercontroller.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

// The fire escape of the gameplay scene's city: the real player jumps onto it, climbs with
// the stick held forward, and steps off onto the roof at the top.
class LadderTest : public GameFixture {};

TEST_F(LadderTest, ThePlayerClimbsTheFireEscapeOntoTheRoof) {
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  StepSeconds(1.5);  // placed at the spawn point, weapon drawn
  GameObject* player = world.FindWithTag("Player");
  GameObject* ladder = world.Find("Ladder");
  GameObject* house = world.Find("FireEscape");
  ASSERT_TRUE(player && ladder && house);
  auto* pc = player->GetComponent<playercontroller>();
  auto* cc = player->GetComponent<CharacterController>();
  ASSERT_TRUE(pc && cc);

  const Vector3 foot = ladder->transform().position();
  const float ground = foot.y - ladder->GetComponent<BoxCollider>()->size.y / 2;
  const float roof = house->transform().position().y * 2 - ground;  // the escape's full height
  player->transform().SetPosition({foot.x, ground + 0.05f, foot.z});
  Step(3);
  EXPECT_TRUE(pc->climbladder) << "in the ladder's trigger";
  EXPECT_TRUE(cc->isGrounded()) << "on the ground a player on a ladder only walks";

  SetAxis("Vertical", 1);
  Press("Jump");
  ASSERT_TRUE(StepUntil([&] { return player->transform().position().y > ground + 3; }, 4))
      << "the jump puts him on the rungs and he climbs";
  EXPECT_TRUE(player->GetComponent<weaponselector>()->hideweapons);
  EXPECT_NEAR(player->transform().position().x, foot.x, 0.3f) << "held on the ladder's axis";

  ASSERT_TRUE(StepUntil([&] { return !pc->climbladder; }, 8)) << "he leaves it at the top";
  StepSeconds(1.5);
  const Vector3 at = player->transform().position();
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(at.y, roof, 0.3f) << "standing on the roof";
  EXPECT_GT(at.z, house->transform().position().z + 0.5f) << "beyond the edge, not fallen back";
  EXPECT_FALSE(player->GetComponent<weaponselector>()->hideweapons);
}

}  // namespace
}  // namespace dt::test
