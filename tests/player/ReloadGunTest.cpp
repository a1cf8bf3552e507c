#include <gtest/gtest.h>

#include "player/ReloadGun.h"
#include "player/WeaponFixture.h"

namespace {

using player_test::SavedState;
using player_test::WeaponFixture;

// The rig's firearms wait for "Reload" unless the assist is on.
class ReloadGunTest : public WeaponFixture {
 protected:
  void Enter(int charges) {
    Preferences::Instance().SetAutoReload(charges);
    for (genericShooter* g : shooters) g->autoReload = false;
    assist = &Spawn("hud").AddComponent<ReloadGun>();
    for (genericShooter* g : shooters) assist->guns.emplace_back(g);
    Begin();
  }
  // Empties the magazine with one last shot and waits past the shot clip.
  void LastShot() {
    Shooter(0).currentammo = 1;
    Press("Fire1");
    StepSeconds(kFire + 0.1);
  }

  SavedState saved;
  ReloadGun* assist = nullptr;
};

TEST_F(ReloadGunTest, WithoutChargesItStaysOffAllSceneAndEmptyGunsWaitForReload) {
  Enter(0);
  Preferences::Instance().SetAutoReload(5);  // bought during the level: too late
  LastShot();
  EXPECT_FALSE(GameManager::Instance().isAutoReload);
  EXPECT_FALSE(Shooter(0).isreloading);
  EXPECT_EQ(Preferences::Instance().AutoReload(), 5);
  Press("Reload");
  Step(2);
  EXPECT_TRUE(Shooter(0).isreloading);
  EXPECT_EQ(Preferences::Instance().AutoReload(), 5) << "charges go only while it is on";
}

TEST_F(ReloadGunTest, TheLastChargeReloadsOnceThenTheAssistTurnsOff) {
  Enter(1);
  EXPECT_TRUE(assist->isAutoReload);
  EXPECT_TRUE(GameManager::Instance().isAutoReload);
  EXPECT_TRUE(Shooter(1).autoReload);
  LastShot();
  EXPECT_TRUE(Shooter(0).isreloading) << "an empty gun reloads by itself";
  EXPECT_EQ(Preferences::Instance().AutoReload(), 0);
  Step();
  EXPECT_FALSE(GameManager::Instance().isAutoReload);
  EXPECT_FALSE(assist->isAutoReload);
  EXPECT_FALSE(Shooter(0).autoReload);
  StepSeconds(kReload + 0.1);
  LastShot();
  EXPECT_FALSE(Shooter(0).isreloading);
  // Charges bought now do not bring it back within the scene.
  Preferences::Instance().SetAutoReload(3);
  Step(5);
  EXPECT_FALSE(GameManager::Instance().isAutoReload);
}

}  // namespace
