// Fights on the shipped level data: a gunman hurt from beyond his level's firing zone starts
// the fight and answers the player from where he stands, whatever hurt him.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/GunTurret.h"
#include "ai/TerrorBehaviour1.h"
#include "content/ContentFixture.h"
#include "platform/ui/UI.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "player/playerrotate.h"
#include "state/Preferences.h"

namespace dt::test {
namespace {

class FairFightTest : public ContentFixture {
 protected:
  void Begin(int level) {
    LoadGameplay(level, false);
    StepSeconds(2);
    // Go, as a player presses it once the briefing shows.
    const std::string go =
        "panels/briefing" + std::to_string(level) + "/briefing" + std::to_string(level) + "Go";
    bool pressed = false;
    ASSERT_TRUE(StepUntil([&] { return pressed = pressed || UI::Click(world, go); }, 3));
    StepSeconds(1);
    player = lm->Player_Main.get();
    ASSERT_NE(player, nullptr);
    pc = player->GetComponent<playercontroller>();
    ASSERT_NE(pc, nullptr);
  }
  GameObject* Gunman(const char* name) {
    GameObject* g = world.Find(name);
    EXPECT_NE(g, nullptr) << name;
    return g;
  }
  // Places the player on the ground at `at`, outside the firing zone.
  void StandAt(Vector3 at) {
    at.y = SurfaceBelow(at);
    player->transform().SetPosition(at);
    Step(2);
    const GameObject* zone = world.Find("FiringZone");
    ASSERT_NE(zone, nullptr);
    ASSERT_FALSE(GameManager::Of(world).isGameStart);
  }
  // Turns the view onto `p` as the mouse does: the body's yaw and the camera's pitch are
  // the look's accumulated angles.
  void LookAt(const Vector3& p) {
    auto* yaw = player->GetComponent<playerrotate>();
    GameObject* cam = world.Find("PlayerCamera");
    ASSERT_TRUE(yaw && cam && cam->GetComponent<camerarotate>());
    auto* pitch = cam->GetComponent<camerarotate>();
    const Vector3 d = p - cam->transform().position();
    const Vector3 f = cam->transform().forward();
    const auto deg = [](float a, float b) { return std::atan2(a, b) * Mathf::Rad2Deg; };
    yaw->rotationX += deg(d.x, d.z) - deg(f.x, f.z);
    pitch->rotationY += deg(d.y, std::hypot(d.x, d.z)) - deg(f.y, std::hypot(f.x, f.z));
    StepSeconds(1);
  }
  // Waits while the gunman is meant to answer; true once his gun has hurt the player.
  bool Answered(GameObject& gunman, double seconds) {
    GunTurret* gun = gunman.GetComponentInChildren<GunTurret>();
    const float before = pc->hitpoints;
    return StepUntil([&] { return gun->shotsFired() > 0 && pc->hitpoints < before; }, seconds);
  }

  GameObject* player = nullptr;
  playercontroller* pc = nullptr;
};

// Where the player stands, off a gunman, outside the level's firing zone, and how he hurts
// the gunman: a pistol round (aimed, one at a time until one hits) or a blast (a grenade, a
// rocket and a melee strike all send "Damage").
struct Case {
  int level;
  const char* gunman;
  float dx, dz;
  bool shot;
};

class FairFightCases : public FairFightTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FairFightCases, AGunmanHurtFromBeyondTheZoneStartsTheFightAndShootsBack) {
  const Case c = GetParam();
  Begin(c.level);
  GameObject* gunman = Gunman(c.gunman);
  ASSERT_NE(gunman, nullptr);
  const Vector3 g = gunman->transform().position();
  StandAt({g.x + c.dx, 0, g.z + c.dz});
  const Collider* zone = world.Find("FiringZone")->GetComponent<Collider>();
  ASSERT_FALSE(zone->bounds().Contains(player->transform().position() + Vector3{0, 1, 0}));
  GunTurret* gun = gunman->GetComponentInChildren<GunTurret>();
  StepSeconds(2);
  EXPECT_EQ(gun->shotsFired(), 0) << "no fight before the first hurt";
  const float healthy = pc->hitpoints;
  if (c.shot) {
    LookAt(g + Vector3{0, 1.2f, 0});
    Press("Aim", 900);
    StepSeconds(0.5);
    for (int shot = 0; shot < 24 && !GameManager::Of(world).isGameStart; ++shot) {
      Press("Fire1");
      StepSeconds(0.4);
    }
  } else {
    gunman->SendMessage("Damage", Value(10.0f), SendMessageOptions::RequireReceiver);
  }
  ASSERT_TRUE(GameManager::Of(world).isGameStart) << "the hurt starts the fight";
  EXPECT_TRUE(gun->answering());
  ASSERT_TRUE(Answered(*gunman, 10)) << "he answers from where he stands";
  EXPECT_LT(pc->hitpoints, healthy);
}

// Revived where he fell, the player stands in the same fire: for the grace the level's data
// gives, the gunman's rounds do him no harm and the health bar shows it; then they hurt again.
TEST_F(FairFightTest, TheRevivesGraceKeepsTheSameFireFromHurting) {
  Preferences::Of(world).SetRevivePotion(1);
  Begin(5);
  GameObject* gunman = Gunman("StreetGunman1");
  ASSERT_NE(gunman, nullptr);
  const Vector3 g = gunman->transform().position();
  StandAt({g.x - 14, 0, g.z + 5.5f});
  gunman->SendMessage("Damage", Value(10.0f), SendMessageOptions::RequireReceiver);
  ASSERT_TRUE(Answered(*gunman, 10));

  pc->Damage(pc->hitpoints + 1);
  ASSERT_TRUE(StepUntil([&] { return Active("retrive"); }, 7));
  ASSERT_TRUE(UI::Click(world, "reviveButton"));
  ASSERT_TRUE(player->activeInHierarchy());
  const float grace = pc->reviveGrace;
  ASSERT_GE(grace, 2.0f) << "a few seconds";
  GameObject* cue = world.Find("healthGuard");
  ASSERT_NE(cue, nullptr);
  GunTurret* gun = gunman->GetComponentInChildren<GunTurret>();
  const int before = gun->shotsFired();
  bool cueShown = true;
  const bool hurt = StepUntil(
      [&] {
        cueShown = cueShown && cue->activeInHierarchy();
        return pc->hitpoints < pc->maxhitpoints;
      },
      grace - 0.2);
  EXPECT_FALSE(hurt) << "hurt within the grace";
  EXPECT_GT(gun->shotsFired(), before) << "the gunman fired on through the grace";
  EXPECT_TRUE(cueShown);
  StepSeconds(0.3);
  EXPECT_FALSE(cue->activeInHierarchy());
  EXPECT_TRUE(Answered(*gunman, 10)) << "after the grace his rounds hurt again";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FairFightCases,
    ::testing::Values(
        // Down the quay street, 35 m east of the last dock gunman, on its north sidewalk:
        // beyond his gun's own zone as well. (A pistol round kills a level-2 gunman.)
        Case{2, "DockGunman3", 35, 7, false},
        // Between the zone's east end and the first street gunman, on the north sidewalk.
        Case{5, "StreetGunman1", -14, 5.5f, true}));

}  // namespace
}  // namespace dt::test
