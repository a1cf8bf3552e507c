// The rig's melee strike, a grenade's blast and a rocket, from the gameplay scene's shipped
// data, against a gunman, a squad agent and a patrol guard made from their own templates.
#include <gtest/gtest.h>

#include <string>

#include "ai/EnemyBehaviour.h"
#include "ai/HealthPickup.h"
#include "ai/Patrol.h"
#include "platform/core/Asset.h"
#include "platform/kits/Health.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerTestSupport.h"
#include "player/explosionForce.h"
#include "player/playercontroller.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

enum class Attack { Melee, Grenade, Rocket };
struct Row {
  const char* target;  // template
  Attack attack;
};

class StrikesAndBlastsTest : public GameFixture, public testing::WithParamInterface<Row> {
 protected:
  void Enter() {
    GameManager::Of(world).CurrentLevel = 4;
    LoadGameplayAndGo();
    player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    StepSeconds(1.5);
    player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {80, 1, 80});
    player->transform().SetPosition(yard);
    ahead = player->transform().forward();
    ahead.y = 0;
    ahead = ahead.normalized();
    ws = player->GetComponent<weaponselector>();
    ASSERT_NE(ws, nullptr);
    Step(5);
  }
  GameObject* Spawn(const std::string& tpl, const Vector3& at) {
    const auto* t = AssetRegistry::Get().Find<Template>(tpl);
    EXPECT_NE(t, nullptr) << tpl;
    if (!t) return nullptr;
    return world.Instantiate(*t, at, Quaternion::LookRotation(-ahead), nullptr);
  }
  // Hit points left, or -1 once dead.
  float Left() {
    if (!target) return -1;
    if (Patrol* p = target->GetComponent<Patrol>()) return p->isDead ? -1 : p->health;
    if (!target->GetComponent<Patrol>() && target->CompareTag("PatrolAi")) return -1;
    const Health* h = target->GetComponentInChildren<Health>(true);
    return !h || h->currentHealth <= 0 ? -1 : h->currentHealth;
  }

  const Vector3 yard{0, 40, 700};
  Vector3 ahead;
  GameObject* player = nullptr;
  weaponselector* ws = nullptr;
  Ref<GameObject> target;
};

TEST_P(StrikesAndBlastsTest, HurtsAndKills) {
  const Row row = GetParam();
  Enter();
  const float distance = row.attack == Attack::Melee ? 1.6f : 8;
  target = Spawn(std::string("templates/") + row.target, yard + ahead * distance);
  ASSERT_TRUE(target);
  StepSeconds(6);  // a squad agent is invulnerable for his first seconds
  const float full = Left();
  ASSERT_GT(full, 0);
  switch (row.attack) {
    case Attack::Melee: {
      // Looks down at his chest, as a player about to strike a man in front of him does: a
      // level strike from eye height only grazes the top of a short man's head.
      const GameObject* cam = world.Find("PlayerCamera");
      ASSERT_NE(cam, nullptr);
      SetAxis("Mouse Y", -1);
      for (int i = 0; i < 120 && cam->transform().forward().y > -0.3f; ++i) Step();
      SetAxis("Mouse Y", 0);
      Step();
      ASSERT_LT(cam->transform().forward().y, -0.25f);
      // Strikes until he is down; each one hurts.
      int strikes = 0;
      for (; strikes < 6 && Left() > 0; ++strikes) {
        const float before = Left();
        Press("Melee");
        StepSeconds(0.8);
        EXPECT_TRUE(Left() < before) << "strike " << strikes << ": " << Left();
      }
      EXPECT_EQ(Left(), -1) << "after " << strikes << " strikes";
      break;
    }
    case Attack::Grenade: {
      // The grenade's own blast, at his feet, as a thrown one that landed there.
      const auto* t = AssetRegistry::Get().Find<Template>("templates/player/explosion");
      ASSERT_NE(t, nullptr);
      world.Instantiate(*t, target->transform().position() + Vector3{0.5f, 0.2f, 0},
                        Quaternion::identity(), nullptr);
      Step(3);
      EXPECT_EQ(Left(), -1);
      break;
    }
    case Attack::Rocket: {
      ws->NextWeapons(5);
      StepSeconds(1.8);
      ASSERT_EQ(ws->currentweapon, 5);
      Press("Fire1");
      EXPECT_TRUE(StepUntil([&] { return Left() == -1; }, 3)) << Left();
      break;
    }
  }
}

const Row kRows[] = {
    {"enemies/gunman_stationary", Attack::Melee},
    {"enemies/gunman_stationary", Attack::Grenade},
    {"enemies/gunman_stationary", Attack::Rocket},
    {"life/squad_agent", Attack::Melee},
    {"life/squad_agent", Attack::Grenade},
    {"life/squad_agent", Attack::Rocket},
    {"life/guardmelee", Attack::Melee},
    {"life/guardmelee", Attack::Grenade},
    {"life/guardmelee", Attack::Rocket},
};

std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string n = info.param.target;
  n = n.substr(n.find('/') + 1);
  const char* how[] = {"Melee", "Grenade", "Rocket"};
  return n + "_" + how[static_cast<int>(info.param.attack)];
}

INSTANTIATE_TEST_SUITE_P(Shipped, StrikesAndBlastsTest, testing::ValuesIn(kRows), RowName);

// A health pack is the player's on foot: a driven car (tagged "Player" too, the player
// inactive under it) that runs through it leaves it lying; the wounded player takes it.
class HealthPackTest : public StrikesAndBlastsTest {};

TEST_F(HealthPackTest, ADrivenCarLeavesItAndThePlayerOnFootTakesIt) {
  Enter();
  const Vector3 spot = yard + ahead * 10;
  Ref<GameObject> pack = Spawn("templates/life/health_pickup", spot);
  ASSERT_TRUE(pack);
  GameObject& car =
      player_test::Box(world, "car", spot - ahead * 6 + Vector3{0, 1, 0}, {2, 1.5f, 4});
  car.SetTag("Player");
  car.AddComponent<Rigidbody>().isKinematic = true;
  auto* pc = player->GetComponent<playercontroller>();
  ASSERT_NE(pc, nullptr);
  for (int i = 0; i < 60; ++i) {
    car.transform().SetPosition(car.transform().position() + ahead * 0.2f);
    Step();
  }
  EXPECT_TRUE(pack) << "the car left the pack lying";
  world.Destroy(&car);
  pc->hitpoints -= 60;
  const float wounded = pc->hitpoints;
  player->transform().SetPosition(spot);
  Step(5);
  EXPECT_FALSE(pack) << "taken";
  EXPECT_EQ(pc->hitpoints, wounded + 50);
}

}  // namespace
}  // namespace dt::test
