// The player's real rig from the gameplay scene firing its pistol at a patrol guard made
// from the guards' own template: the muzzle's bullets are what hurt him.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/Patrol.h"
#include "platform/core/Asset.h"
#include "player/PlayerTestSupport.h"
#include "player/camerarotate.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class PatrolShotTest : public GameFixture {
 protected:
  // A quiet yard off the city, the player on it with the pistol drawn and a guard `range`
  // metres ahead; `wall`: a wall halfway between them.
  void Setup(float range, bool wall) {
    GameManager::Of(world).CurrentLevel = 6;
    LoadGameplayAndGo();
    player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    StepSeconds(1.5);  // placed at the spawn point, weapon 0 drawn
    const Vector3 yard{0, 40, 700};
    player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {60, 1, 60});
    player->transform().SetPosition(yard);
    Vector3 ahead = player->transform().forward();
    ahead.y = 0;
    ahead = ahead.normalized();
    if (wall)
      player_test::Box(world, "wall", yard + ahead * (range / 2) + Vector3{0, 1.5f, 0}, {6, 3, 6});
    const auto* tpl = AssetRegistry::Get().Find<Template>("templates/life/guardmelee");
    ASSERT_NE(tpl, nullptr);
    GameObject* g = world.Instantiate(*tpl, yard + ahead * range, Quaternion::identity(), nullptr);
    ASSERT_NE(g, nullptr);
    guard = g;
    patrol = g->GetComponent<Patrol>();
    ASSERT_TRUE(patrol);
    // Aimed at his chest, as a player would: level from the eye would graze his head.
    auto* look = player->GetComponentInChildren<camerarotate>(true);
    ASSERT_NE(look, nullptr);
    const float down = std::atan2(0.7f, range) * 57.2958f;
    look->rotationY = -down;
    Step(5);
    if (look->transform().forward().y > 0) look->rotationY = down;
    Step(5);
    EXPECT_LT(look->transform().forward().y, 0) << "the view looks down at him";
    auto* ws = player->GetComponent<weaponselector>();
    ASSERT_TRUE(ws && ws->currentweapon == 0);
  }
  void FireShots(int shots) {
    for (int k = 0; k < shots; ++k) {
      Press("Fire1");
      Step(30);
    }
  }

  GameObject* player = nullptr;
  Ref<GameObject> guard;
  Ref<Patrol> patrol;
};

TEST_F(PatrolShotTest, ThePistolsBulletsWoundAndThenKillTheGuard) {
  Setup(14, false);
  FireShots(1);
  ASSERT_TRUE(patrol);
  EXPECT_EQ(patrol->health, 50) << "one 50-point bullet";
  EXPECT_FALSE(patrol->isDead);
  FireShots(1);
  // The second takes him to 0, and the death takes a further 100 and removes his Patrol.
  EXPECT_FALSE(patrol) << "health " << patrol->health;
  ASSERT_TRUE(guard);
  StepSeconds(5.5);
  EXPECT_FALSE(guard) << "the body is removed 5 s after the death";
}

TEST_F(PatrolShotTest, AWallBetweenStopsTheBullets) {
  Setup(14, true);
  FireShots(4);
  ASSERT_TRUE(patrol);
  EXPECT_EQ(patrol->health, 100);
}

}  // namespace
}  // namespace dt::test
