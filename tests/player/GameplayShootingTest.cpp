#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "level/LevelManager.h"
#include "platform/core/Application.h"
#include "platform/kits/Health.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/PlayerTestSupport.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

// The real player rig of the gameplay scene, driven by an input script: it walks up to a
// target with a health component and shoots it down with the starting pistol.
class GameplayShootingTest : public GameFixture {};

constexpr const char* kScript = R"({"events": [
  {"frame": 0, "axis": "Vertical", "value": 1},
  {"frame": 90, "axis": "Vertical", "value": 0},
  {"frame": 100, "press": "Fire1"}
]})";

TEST_F(GameplayShootingTest, AScriptedPlayerWalksToATargetAndShootsItDown) {
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  GameObject* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->name(), "playerController");
  StepSeconds(1.5);  // placed at the spawn point, weapon 0 drawn

  // A quiet yard away from the streets, with the target 12 m ahead of the player.
  const Vector3 yard{0, 40, 700};
  player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {60, 1, 60});
  player->transform().SetPosition(yard);
  Vector3 ahead = player->transform().forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  GameObject& target =
      player_test::Box(world, "target", yard + ahead * 12 + Vector3{0, 1.5f, 0}, {1, 3, 1});
  target.SetTag("concrete");
  Health& health = target.AddComponent<Health>();
  health.maxHealth = health.currentHealth = 300;
  Step(5);

  auto* ws = player->GetComponent<weaponselector>();
  ASSERT_NE(ws, nullptr);
  ASSERT_EQ(ws->currentweapon, 0);
  GameObject* pistol = ws->Weapons[0].get();
  ASSERT_TRUE(pistol && pistol->activeSelf());
  genericShooter& gun = *pistol->GetComponent<genericShooter>();
  const int magazine = gun.currentammo;

  std::string error;
  std::optional<InputScript> script = InputScript::Parse(kScript, &error);
  ASSERT_TRUE(script) << error;
  for (const ScriptEvent& e : script->events) world.System<InputSystem>().script().Queue(e);

  ASSERT_TRUE(StepUntil([&] { return health.currentHealth <= 0; }, 12)) << health.currentHealth;
  const float walked = Vector3::Dot(player->transform().position() - yard, ahead);
  EXPECT_GT(walked, 4.5f);
  EXPECT_LT(walked, 7.0f);
  EXPECT_EQ(gun.currentammo, magazine - 6) << "six pistol rounds of 50 for 300 hit points";
  EXPECT_EQ(SettingsStore::Instance().GetInt("PistolBullets", -1), gun.currentammo + gun.ammo)
      << "the pistol's rounds are kept for the next level";
  EXPECT_GE(target.transform().children().size(), 6u) << "concrete impacts";
  Step(2);  // the text shows what the firearm reported in the frame before
  auto* ammo = world.Find("ammoText");
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->GetComponent<Text>()->text,
            std::to_string(gun.currentammo) + " / " + std::to_string(ws->CurrentReserve()));

  // The assault rifle, weapon 2, keeps up a far higher rate of fire.
  ws->NextWeapons(2);
  StepSeconds(1.5);
  ASSERT_TRUE(ws->Weapons[2]->activeSelf());
  genericShooter& rifle = *ws->Weapons[2]->GetComponent<genericShooter>();
  const int rounds = rifle.currentammo;
  StepSeconds(1);
  EXPECT_GE(rounds - rifle.currentammo, 8);
  EXPECT_FALSE(pistol->activeSelf());

  EXPECT_FALSE(log.ContainsError("genericShooter"));
  EXPECT_FALSE(log.ContainsError("raycastfire"));
  EXPECT_FALSE(log.ContainsError("playercontroller"));
}

TEST_F(GameplayShootingTest, DamageThatEmptiesHealthKillsThePlayerAndLosesTheLevel) {
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  Ref<GameObject> player = world.FindWithTag("Player");
  ASSERT_TRUE(player);
  StepSeconds(1.5);
  auto* pc = player->GetComponent<playercontroller>();
  ASSERT_NE(pc, nullptr);
  const Vector3 at = player->transform().position();

  // An explosion's "Damage" leaves some health; a second one ends the life at exactly 0.
  player->SendMessage("Damage", pc->hitpoints - 1);
  Step();
  ASSERT_TRUE(player);
  player->SendMessage("Damage", 1.0f);
  Step();
  EXPECT_FALSE(player);
  EXPECT_EQ(GameManager::Of(world).GameStatus, "Loose");
  GameObject* body = world.Find("DeadPlayer");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->transform().position().y, at.y + 0.14f, 0.05f);

  // The scene stays in view until the failure panel: the body's own view, from eye height
  // down to the ground.
  Camera* view = Camera::main(world);
  ASSERT_NE(view, nullptr) << "no camera left: the screen goes black";
  EXPECT_TRUE(view->transform().IsChildOf(body->transform()));
  const float eye = view->transform().position().y;
  EXPECT_GT(eye, at.y + 1.4f);
  float lowest = eye;
  bool alwaysInView = true;
  ASSERT_TRUE(StepUntil(
      [&] {
        Camera* c = Camera::main(world);
        alwaysInView = alwaysInView && c == view;
        if (c) lowest = std::min(lowest, c->transform().position().y);
        return Active("levelFailed");
      },
      6));
  EXPECT_TRUE(alwaysInView);
  EXPECT_LT(lowest, at.y + 0.6f);
  EXPECT_FLOAT_EQ(world.time().timeScale, 0);
  EXPECT_FALSE(log.ContainsError("playercontroller"));
}

TEST_F(GameplayShootingTest, AThousandPixelMouseMoveTurnsTheViewUsablyAimedOrNot) {
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  Ref<GameObject> player = world.FindWithTag("Player");
  ASSERT_TRUE(player);
  StepSeconds(1.5);
  auto yaw = [&] {
    const Vector3 f = player->transform().forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  };
  // The device layer's mouse scale turns the pixels into look units, as in a window.
  const float units = 1000 * Application::settings().mouseLookPerPixel;
  float turned[2] = {};
  for (const bool aimed : {false, true}) {
    if (aimed) Press("Aim", 100);
    Step();
    const float before = yaw();
    SetAxis("Mouse X", units / 10);
    Step(10);
    SetAxis("Mouse X", 0);
    Step(30);
    turned[aimed] = std::fabs(Mathf::DeltaAngle(before, yaw()));
    Step(80);
  }
  SCOPED_TRACE(testing::Message() << "free " << turned[0] << ", aimed " << turned[1]);
  EXPECT_GT(turned[0], 90);
  EXPECT_LT(turned[0], 180);
  EXPECT_GT(turned[1], 45);
  EXPECT_LT(turned[1], turned[0]);
}

TEST_F(GameplayShootingTest, ThePlayerFacesWhereTheSpawnPointFaces) {
  for (const int level : {5, 10}) {
    SCOPED_TRACE(level);
    GameManager::Of(world).CurrentLevel = level;
    LoadGameplayAndGo();
    StepSeconds(2);
    GameObject* player = world.FindWithTag("Player");
    LevelManager* lm = LevelManager::Instance.get();
    ASSERT_TRUE(player && lm);
    Level_Data* record = lm->CurrentRecord();
    ASSERT_TRUE(record && record->Spawn_Point);
    const Vector3 want = record->Spawn_Point->forward();
    const Vector3 got = player->transform().forward();
    EXPECT_NEAR(Mathf::DeltaAngle(std::atan2(want.x, want.z) * Mathf::Rad2Deg,
                                  std::atan2(got.x, got.z) * Mathf::Rad2Deg),
                0, 1);
    world.UnloadScene();
  }
}

// The rig's grenade and strike, through the "ThrowGrenade" and "Melee" buttons, in a quiet
// yard: a grenade lands ahead and its blast takes down a target there; a strike hits what
// stands within reach.
TEST_F(GameplayShootingTest, TheRigThrowsGrenadesThatBlowUpAndStrikesWhatIsClose) {
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  GameObject* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  StepSeconds(1.5);
  const Vector3 yard{0, 40, 700};
  player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {80, 1, 80});
  player->transform().SetPosition(yard);
  Vector3 ahead = player->transform().forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  Step(5);
  auto* ws = player->GetComponent<weaponselector>();
  ASSERT_NE(ws, nullptr);
  const int grenades = ws->grenade;
  ASSERT_GT(grenades, 0);

  Press("ThrowGrenade");
  StepSeconds(0.2);
  EXPECT_EQ(ws->grenade, grenades - 1);
  Press("ThrowGrenade");  // within a second of the last: no second throw
  ASSERT_TRUE(StepUntil([&] { return world.Find("Grenade") != nullptr; }, 2));
  EXPECT_EQ(ws->grenade, grenades - 1);
  // Where it rolls to just before its fuse ends, a target waits for the blast.
  StepSeconds(1.8);
  GameObject* g = world.Find("Grenade");
  ASSERT_NE(g, nullptr);
  const Vector3 landed = g->transform().position();
  EXPECT_GT(Vector3::Dot(landed - yard, ahead), 3) << "thrown forwards";
  GameObject& target = player_test::Box(world, "target", landed + Vector3{1, 1, 0}, {1, 2, 1});
  Health& health = target.AddComponent<Health>();
  ASSERT_TRUE(StepUntil([&] { return world.Find("Explosion") != nullptr; }, 2));
  EXPECT_EQ(world.Find("Grenade"), nullptr);
  Step(2);  // the blast goes off as the explosion starts
  EXPECT_LE(health.currentHealth, 0);

  struct Struck : Behaviour {
    float taken = 0;
    void Damage(float d) { taken += d; }
    static void Describe(Meta<Struck>& m) { m.message("Damage", &Struck::Damage); }
  };
  StepSeconds(1);
  GameObject& post =
      player_test::Box(world, "post", yard + ahead * 1.6f + Vector3{0, 1.5f, 0}, {0.6f, 3, 0.6f});
  Struck& struck = post.AddComponent<Struck>();
  Step(2);
  Press("Melee");
  StepSeconds(1);
  EXPECT_FLOAT_EQ(struck.taken, 50);
  EXPECT_FALSE(log.ContainsError("genericShooter"));
}

}  // namespace
}  // namespace dt::test
