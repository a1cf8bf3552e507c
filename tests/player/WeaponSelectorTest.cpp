#include <gtest/gtest.h>

#include <algorithm>

#include "platform/store/SettingsStore.h"
#include "player/WeaponFixture.h"

namespace {

using player_test::WeaponFixture;

class WeaponSelectorTest : public WeaponFixture {};

TEST_F(WeaponSelectorTest, StartDrawsWeaponZeroHalfASecondIn) {
  player->SetActive(true);
  EXPECT_EQ(ActiveWeapons(), 0);
  StepSeconds(0.45);
  EXPECT_EQ(ActiveWeapons(), 0);
  StepSeconds(0.1);
  EXPECT_TRUE(Drawn(0));
  EXPECT_EQ(ActiveWeapons(), 1);
  EXPECT_EQ(picture->sprite, ws->weaponSprites[0]);
  // The draw routine ran: the ready clip plays and weapon 0's starting reserve is booked.
  EXPECT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying("ready"));
  EXPECT_EQ(ws->WeaponsAmmo, (std::vector<int>{40, 0, 0}));
  EXPECT_TRUE(aim->activeSelf());
}

TEST_F(WeaponSelectorTest, NextWeaponsPutsAwayThenDrawsAfterHalfASecond) {
  Begin();
  ws->NextWeapons(2);
  EXPECT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying("hide"));
  StepSeconds(0.45);
  EXPECT_TRUE(Drawn(0));
  StepSeconds(0.1);
  EXPECT_FALSE(Drawn(0));
  EXPECT_TRUE(Drawn(2));
  EXPECT_EQ(ws->currentweapon, 2);
  EXPECT_EQ(picture->sprite, ws->weaponSprites[2]);
  EXPECT_EQ(ws->WeaponsAmmo, (std::vector<int>{40, 0, 42}));

  // Out of range numbers are ignored.
  ws->NextWeapons(kWeapons);
  ws->NextWeapons(-1);
  StepSeconds(0.6);
  EXPECT_EQ(ws->currentweapon, 2);
  EXPECT_EQ(ActiveWeapons(), 1);
}

TEST_F(WeaponSelectorTest, AChangeWhoseNumberLeftTheListFallsBackToWeaponZero) {
  Begin();
  ws->NextWeapons(2);
  ws->Weapons.pop_back();
  StepSeconds(0.6);
  EXPECT_EQ(ws->currentweapon, 0);
  EXPECT_TRUE(Drawn(0));
}

TEST_F(WeaponSelectorTest, InventoryHolstersAndDrawsTheWeaponInHandWithTheSwitchSound) {
  // The scene names weapon 0 for holstering; after a change to weapon 2 the holster and the
  // draw must still act on weapon 2, so there is never more than one weapon out.
  ws->weaponIndex = 0;
  Begin();
  ws->NextWeapons(2);
  StepSeconds(0.6 + kReady);
  ASSERT_TRUE(Drawn(2));

  int mostOut = 0;
  auto stepWatching = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      Step();
      mostOut = std::max(mostOut, ActiveWeapons());
    }
  };
  Press("Inventory");
  Step();
  EXPECT_TRUE(ws->inventoryOn);
  EXPECT_EQ(switchAudio->clip, ws->switchsound);
  EXPECT_TRUE(switchAudio->isPlaying());
  stepWatching(0.2);
  switchAudio->Stop();
  EXPECT_EQ(ActiveWeapons(), 0);

  Press("Inventory");
  Step();
  EXPECT_FALSE(ws->inventoryOn);
  EXPECT_TRUE(switchAudio->isPlaying());
  stepWatching(0.45);
  EXPECT_EQ(ActiveWeapons(), 0);
  stepWatching(0.1 + kReady);
  EXPECT_TRUE(Drawn(2));
  EXPECT_EQ(ActiveWeapons(), 1);
  EXPECT_EQ(ws->currentweapon, 2);
  EXPECT_EQ(mostOut, 1);

  // Holding fire now shoots from weapon 2 alone.
  const int before0 = Shooter(0).currentammo;
  const int before2 = Shooter(2).currentammo;
  Press("Fire1");
  Step(2);
  EXPECT_EQ(Shooter(0).currentammo, before0);
  EXPECT_EQ(Shooter(2).currentammo, before2 - 1);
}

TEST_F(WeaponSelectorTest, HolsterTakesAFifteenthOfASecondAndHidesTheWeapon) {
  Begin();
  Press("Inventory");
  Step();
  EXPECT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying("hide"));
  StepSeconds(0.1);
  EXPECT_TRUE(Drawn(0));
  StepSeconds(0.07);
  EXPECT_EQ(ActiveWeapons(), 0);
}

TEST_F(WeaponSelectorTest, InventoryIsIgnoredWhileReloadingOrOnALadder) {
  Begin();
  for (int gate = 0; gate < 2; ++gate) {
    SCOPED_TRACE(gate == 0 ? "reloading" : "ladder");
    if (gate == 0) {
      Shooter(0).currentammo = 3;
      Press("Reload");
      Step(2);
      ASSERT_TRUE(Shooter(0).isreloading);
      EXPECT_FALSE(ws->canswitch);
    } else {
      pc->climbladder = true;
    }
    Press("Inventory");
    Step(2);
    EXPECT_FALSE(ws->inventoryOn);
    EXPECT_FALSE(switchAudio->isPlaying());
    StepSeconds(1.2);
    EXPECT_TRUE(Drawn(0));
  }
}

TEST_F(WeaponSelectorTest, AmmunitionTextIsEmptyForAReserveOfExactlySix) {
  Begin();
  for (auto [reserve, shown] : {std::pair{5, "12 / 5"}, {6, ""}, {7, "12 / 7"}, {0, "12 / 0"}}) {
    SCOPED_TRACE(reserve);
    Shooter(0).currentammo = 12;
    ws->UpdateCurrentWeaponAmmo(reserve);
    Step(2);  // the firearm copies its magazine count in after the inventory's step
    EXPECT_EQ(ammoText->text, shown);
    EXPECT_EQ(ws->currentammo, 12);
  }
}

TEST_F(WeaponSelectorTest, ReservesStayPerWeaponAcrossChanges) {
  Begin();
  ws->UpdateCurrentWeaponAmmo(17);
  ws->NextWeapons(1);
  StepSeconds(0.6);
  ws->InitCurrentWeaponAmmo(5);
  EXPECT_EQ(ws->WeaponsAmmo, (std::vector<int>{17, 46, 0}));
  ws->NextWeapons(0);
  StepSeconds(0.6 + kReady);
  EXPECT_EQ(ws->CurrentReserve(), 17);
  EXPECT_EQ(ws->WeaponsAmmo[0], 17) << "a redrawn weapon books its reserve only once";
}

// The inventory over a private settings store, as in a level: weapon 0 keeps its rounds
// under "PistolBullets", weapon 1 keeps nothing, weapon 2 has no name in the list.
class WeaponAmmoStoreTest : public WeaponFixture {
 protected:
  WeaponAmmoStoreTest() { ws->ammoKeys = {"Pistol", ""}; }
  // The player goes before the store does, whatever the test left behind.
  void TearDown() override {
    if (player) world.Destroy(player);
    Step();
  }
  // What a fresh start reads: the store as last written to disk.
  int OnDisk(const char* key) {
    const auto dir = dt::SettingsStore::Instance().FilePath().parent_path();
    EXPECT_EQ(dt::SettingsStore::Open(dir), "");
    return dt::SettingsStore::Instance().GetInt(key, -1);
  }
  void Fire() {
    Press("Fire1");
    Step(2);
    StepSeconds(kFire);
  }

  player_test::SavedState saved;
};

TEST_F(WeaponAmmoStoreTest, SavedRoundsComeBackAtLevelStartAndEveryUseIsKept) {
  auto& store = dt::SettingsStore::Instance();
  store.SetInt("PistolBullets", 25);
  Begin();
  // Read at start; the firearm adds its own starting reserve of 40 on top, and fires it.
  EXPECT_EQ(ws->WeaponsAmmo[0], 65);
  EXPECT_EQ(Shooter(0).ammo, 65);

  Fire();
  EXPECT_EQ(Shooter(0).currentammo, 19);
  EXPECT_EQ(store.GetInt("PistolBullets"), 19 + 65) << "loaded plus carried after a shot";
  Shooter(0).currentammo = 5;
  Press("Reload");
  StepSeconds(kReload + 0.1);
  EXPECT_EQ(store.GetInt("PistolBullets"), 20 + 45) << "the dropped magazine's rounds are gone";

  // Putting the weapon away writes the store to disk; a weapon without a name keeps nothing.
  ws->NextWeapons(1);
  StepSeconds(0.6 + kReady);
  Fire();
  EXPECT_EQ(Shooter(1).currentammo, 19);
  EXPECT_FALSE(store.HasKey("Bullets"));
  EXPECT_EQ(OnDisk("PistolBullets"), 65);
}

TEST_F(WeaponAmmoStoreTest, RoundsFiredBeforeThePlayerGoesAreOnDisk) {
  Begin();
  EXPECT_EQ(Shooter(0).ammo, 40) << "nothing saved yet: the starting reserve";
  Fire();
  Fire();
  world.Destroy(player);  // death or the end of the scene
  player = nullptr;
  Step();
  EXPECT_EQ(OnDisk("PistolBullets"), 18 + 40);
}

}  // namespace
