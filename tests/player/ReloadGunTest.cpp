#include <gtest/gtest.h>

#include "player/ReloadGun.h"
#include "player/WeaponFixture.h"

namespace {

using player_test::SavedState;
using player_test::WeaponFixture;

// The assist only counts charges: an empty gun reloads whether it is on or not.
class ReloadGunTest : public WeaponFixture {
 protected:
  void Enter(int charges) {
    Preferences::Of(world).SetAutoReload(charges);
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

TEST_F(ReloadGunTest, WithoutChargesItStaysOffAllSceneAndEmptyGunsStillReload) {
  Enter(0);
  Preferences::Of(world).SetAutoReload(5);  // bought during the level: too late
  LastShot();
  EXPECT_FALSE(GameManager::Of(world).isAutoReload);
  EXPECT_FALSE(Shooter(0).autoReload);
  EXPECT_TRUE(Shooter(0).isreloading) << "an empty gun reloads by itself";
  EXPECT_EQ(Preferences::Of(world).AutoReload(), 5) << "charges go only while it is on";
}

TEST_F(ReloadGunTest, TheLastChargeGoesOnTheNextReloadThenTheAssistTurnsOff) {
  Enter(1);
  EXPECT_TRUE(assist->isAutoReload);
  EXPECT_TRUE(GameManager::Of(world).isAutoReload);
  EXPECT_TRUE(Shooter(1).autoReload);
  LastShot();
  EXPECT_TRUE(Shooter(0).isreloading);
  EXPECT_EQ(Preferences::Of(world).AutoReload(), 0);
  Step();
  EXPECT_FALSE(GameManager::Of(world).isAutoReload);
  EXPECT_FALSE(assist->isAutoReload);
  EXPECT_FALSE(Shooter(0).autoReload);
  StepSeconds(kReload + 0.1);
  // Charges bought now do not bring it back within the scene, and reloads spend none.
  Preferences::Of(world).SetAutoReload(3);
  LastShot();
  EXPECT_TRUE(Shooter(0).isreloading) << "without the assist the gun reloads all the same";
  Step(5);
  EXPECT_FALSE(GameManager::Of(world).isAutoReload);
  EXPECT_EQ(Preferences::Of(world).AutoReload(), 3);
}

}  // namespace
