// The enemy's gun: zone entry and exit, permission, rate and range, the level 5 direction,
// and its projectiles hurting the player until he dies.
#include "ai/AiTestSupport.h"
#include "ai/GunTurret.h"
#include "ai/RifleScript.h"
#include "platform/kits/EventHub.h"
#include "platform/kits/Projectile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "player/playercontroller.h"

using ai_test::AiFixture;
using dt::Vector3;

namespace {

class GunTurretTest : public AiFixture {
 protected:
  // A gunman at the origin facing +z whose brain is held still, so the test owns `isfire`.
  GunTurret& Gun(dt::GameObject& target, bool isfire) {
    dt::GameObject& g = Gunman("gunman_stationary", target);
    TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
    tb.SetEnabled(false);
    tb.isfire = isfire;
    gunman = &g;
    return *g.GetComponentInChildren<GunTurret>(true);
  }
  std::vector<dt::Projectile*> Flying() {
    std::vector<dt::Projectile*> out;
    for (dt::Projectile* p : world.FindObjectsOfType<dt::Projectile>())
      if (p->flying()) out.push_back(p);
    return out;
  }
  dt::GameObject* gunman = nullptr;
};

TEST_F(GunTurretTest, EngagesOnlyAPlayerInItsZoneAndFiresAtItsRate) {
  dt::GameObject& other = Spawn("Passer", {0, 0, 8});
  other.AddComponent<dt::CharacterController>();
  dt::GameObject& player = Player({0, 0, 60});
  GunTurret& gun = Gun(player, true);
  Step(3);
  EXPECT_FALSE(gun.engaged()) << "nobody tagged Player in the zone";
  EXPECT_EQ(gun.shotsFired(), 0);

  player.transform().SetPosition({0, 0, 10});
  float engagedAt = -1, firstShot = -1, lastShot = -1, closest = 1e9f;
  int last = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    if (engagedAt < 0 && gun.engaged()) engagedAt = world.time().time;
    if (gun.shotsFired() > last) {
      EXPECT_EQ(gun.shotsFired(), last + 1) << "one shot per frame at most";
      last = gun.shotsFired();
      const float t = world.time().time;
      if (firstShot < 0) firstShot = t;
      if (lastShot >= 0) closest = std::min(closest, t - lastShot);
      lastShot = t;
    }
  }
  EXPECT_TRUE(log.Contains("Done"));
  EXPECT_TRUE(gun.engaged());
  EXPECT_EQ(gun.target.get(), &player.transform());
  ASSERT_GE(firstShot, 0);
  EXPECT_LE(firstShot - engagedAt, kFrame + 1e-4) << "the first check fires at once";
  EXPECT_FLOAT_EQ(gun.lastFireTime(), lastShot);
  EXPECT_GE(closest, 1.0f / gun.fireRate - 1e-4f) << "never faster than the rate";
  EXPECT_NEAR(gun.shotsFired(), 2 * gun.fireRate, 1.0f);

  // Leaving the zone stops targeting; a dead owner's gun is switched off for good.
  player.transform().SetPosition({0, 0, 60});
  Step(3);
  EXPECT_FALSE(gun.engaged());
  EXPECT_FALSE(gun.target);
  EXPECT_TRUE(log.Contains("Killed"));
}

TEST_F(GunTurretTest, BeyondFireRangeItTurnsButHoldsFire) {
  dt::GameObject& player = Player({20, 0, 20});  // 28 m: in the zone, past the 25 m range
  GunTurret& gun = Gun(player, true);
  StepSeconds(2);
  EXPECT_TRUE(gun.engaged());
  EXPECT_EQ(gun.shotsFired(), 0);
  const Vector3 toTarget =
      (player.transform().position() - gun.transform().position()).normalized();
  EXPECT_LT(Vector3::Dot(gun.transform().forward(), toTarget), -0.98f)
      << "its back points at the target";
}

TEST_F(GunTurretTest, ASecondPlayerIsIgnoredAndItsOwnDeathEventEndsTargeting) {
  dt::GameObject& player = Player({0, 0, 10});
  GunTurret& gun = Gun(player, true);
  Step(2);
  ASSERT_EQ(gun.target.get(), &player.transform());
  dt::GameObject& second = Player({0, 0, 100});  // out of the zone: only the calls below
  gun.OnTriggerEnter(*second.GetComponent<dt::Collider>());
  EXPECT_EQ(gun.target.get(), &player.transform()) << "a held target is kept";
  gun.OnTriggerExit(*second.GetComponent<dt::Collider>());
  EXPECT_EQ(gun.target.get(), &player.transform()) << "only the target's exit counts";

  world.System<dt::EventHub>().Raise(gun.gameObject(), "OnDeath");
  EXPECT_FALSE(gun.target);
  EXPECT_TRUE(gun.engaged()) << "the turret stays on";
  EXPECT_TRUE(log.Contains("Killed"));
  const int shots = gun.shotsFired();
  StepSeconds(1);
  EXPECT_EQ(gun.shotsFired(), shots);
}

TEST_F(GunTurretTest, PermissionByOwnerAndTheLevelsRule) {
  // Outside any level, in a level whose turrets wait for the fight, in one whose turrets
  // fire whenever the player is in their zone.
  enum class Where { NoLevel, Waits, FiresInZone };
  const struct {
    Where where;
    bool isfire;
    bool fires;
  } cases[] = {{Where::NoLevel, false, false},
               {Where::Waits, false, false},
               {Where::FiresInZone, false, true},
               {Where::NoLevel, true, true},
               {Where::Waits, true, true}};
  for (const auto& c : cases) {
    level_ = nullptr;
    if (c.where != Where::NoLevel) LevelRoot().turretsFireInZone = c.where == Where::FiresInZone;
    dt::GameObject& player = Player({10, 0, 0});
    GunTurret& gun = Gun(player, c.isfire);
    if (level_) level_->SetActive(true);
    const dt::Quaternion before = gun.transform().rotation();
    StepSeconds(0.5);
    EXPECT_EQ(gun.shotsFired() > 0, c.fires)
        << "case " << static_cast<int>(c.where) << " isfire " << c.isfire;
    if (!c.fires) {
      EXPECT_EQ(gun.transform().rotation(), before) << "no turning without permission";
    }
    world.UnloadScene();
  }

  // Without an owner it never fires, whatever the level.
  LevelRoot().turretsFireInZone = true;
  dt::GameObject& player = Player({10, 0, 0});
  GunTurret& gun = Gun(player, true);
  level_->SetActive(true);
  gun.isfire.reset();
  StepSeconds(0.5);
  EXPECT_EQ(gun.shotsFired(), 0);
}

// Shots go at the middle of the body from wherever the gun stands: a crouched player at
// the gunman's own level, a player in the street below a rooftop gunman (level 5, near the
// wall and far out) and a player on a ledge above him are all hit.
TEST_F(GunTurretTest, ShotsMeetTheBodyStandingOrCrouchedAboveOrBelow) {
  const struct {
    const char* what;
    int level;
    float gunHeight;
    Vector3 player;
    bool crouched;
  } cases[] = {
      {"same level, standing", 10, 0, {0, 0, -12}, false},
      {"same level, crouched", 10, 0, {0, 0, -12}, true},
      {"same level, crouched, level 5", 5, 0, {3, 0, -8}, true},
      {"below a roof, near the wall", 5, 12, {0, 0, -4}, false},
      {"below a roof, crouched, near the wall", 5, 12, {2, 0, -3}, true},
      {"below a roof, far out", 5, 12, {4, 0, -18}, false},
      {"below a roof, crouched, far out", 5, 12, {-5, 0, -17}, true},
      {"on a ledge above", 2, 0, {0, 6, -10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager::Of(world).CurrentLevel = c.level;
    Controller();
    // A pad under the player, no wider than his feet (the gunman's brain is held: he floats).
    dt::GameObject& floor = Spawn("Floor", c.player + Vector3{0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {1, 1, 1};
    dt::GameObject& player = Player(c.player);
    player.SetActive(false);
    playercontroller& pc = player.AddComponent<playercontroller>();
    pc.maxhitpoints = pc.hitpoints = 1000;
    pc.crouching = c.crouched;
    player.SetActive(true);
    GunTurret& gun = Gun(player, true);
    gunman->transform().SetPosition({0, c.gunHeight, 0});
    StepSeconds(0.5);  // the capsule takes the crouched size
    const dt::Collider& body = *player.GetComponent<dt::Collider>();
    ASSERT_EQ(body.worldShape().height, c.crouched ? pc.crouchHeight : pc.normalHeight);
    EXPECT_EQ(gun.AimPoint(), body.worldShape().position) << "the body's centre";

    const int before = gun.shotsFired();
    StepSeconds(3);
    const int shots = gun.shotsFired() - before;
    ASSERT_GE(shots, 5);
    // Every shot but those still in flight lands.
    EXPECT_GE(1000 - pc.hitpoints, 10 * (shots - 2));
    world.UnloadScene();
  }
}

TEST_F(GunTurretTest, ShotsSendTheStationaryPlayerDamageTenUntilHeDies) {
  Controller();
  Ground();
  dt::GameObject& player = Player({0, 0, 10});
  player.SetActive(false);
  playercontroller& pc = player.AddComponent<playercontroller>();
  pc.maxhitpoints = pc.hitpoints = 50;
  player.SetActive(true);
  Gun(player, true);
  int hits = 0;
  float previous = pc.hitpoints;
  dt::Ref<dt::GameObject> alive = &player;
  for (int i = 0; i < 60 * 10 && alive; ++i) {
    Step();
    if (!alive) break;
    if (pc.hitpoints < previous) {
      EXPECT_EQ(previous - pc.hitpoints, 10) << "each shot is worth 10";
      previous = pc.hitpoints;
      ++hits;
    }
  }
  EXPECT_EQ(hits, 5);
  EXPECT_EQ(GameManager::Of(world).GameStatus, "Loose");
}

TEST_F(GunTurretTest, ShotsThroughTheirOwnGunmanStrikeOnlyThePlayerBehindHim) {
  Controller();
  Ground();
  dt::GameObject& player = Player({0, 0, -10});
  player.SetActive(false);
  playercontroller& pc = player.AddComponent<playercontroller>();
  pc.maxhitpoints = pc.hitpoints = 1000;
  player.SetActive(true);
  GunTurret& gun = Gun(player, true);
  // Facing forward with the head, so its rear axis runs from the rifle back through him.
  gun.transform().SetRotation(dt::Quaternion::identity());
  gun.rotationSpeed = 0;
  const float health = HealthOf(*gunman).currentHealth;
  StepSeconds(2);
  EXPECT_GE(gun.shotsFired(), 5);
  EXPECT_EQ(HealthOf(*gunman).currentHealth, health) << "his own shots pass through him";
  EXPECT_LE(pc.hitpoints, 1000 - 10 * (gun.shotsFired() - 1));
}

}  // namespace
