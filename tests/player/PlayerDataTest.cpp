/*
 * Seeds the settings store with weapon flags, lets PlayerData start on a player with a three-slot
 * inventory, and checks what start-up wrote to the store, the preferences and the inventory's
 * ammo. The flags must be stored before the Step, since start-up reads them.
 */
#include <gtest/gtest.h>

#include "platform/kits/Health.h"
#include "player/PlayerData.h"
#include "player/weaponselector.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class PlayerDataTest : public GameFixture {
 protected:
  // Key and name are the same text, so the flag looked up and the name in the error message match.
  WeaponItemBO Record(const char* key, int weapon) {
    WeaponItemBO r;
    r.preferenceKey = key;
    r.itemName = key;
    r.Weapon = weapon;
    return r;
  }
};

TEST_F(PlayerDataTest, StartUpWritesTheLoadoutAndHandsOverOwnedWeaponsOnly) {
  auto& store = SettingsStore::Instance();
  // A stored true means locked: the keys set to false are treated as owned, and Pistol2 is not.
  store.SetBool("Pistol", false);
  store.SetBool("Shotgun", false);
  store.SetBool("Pistol2", true);
  store.SetBool("Rifle", false);

  GameObject& player = Spawn("playerController");
  player.AddComponent<Health>();
  auto& ws = player.AddComponent<weaponselector>();
  for (int i = 0; i < 3; ++i)
    ws.Weapons.push_back(&Spawn("W" + std::to_string(i), {}, &player.transform()));
  ws.WeaponsAmmo.assign(3, 0);
  auto& pd = player.AddComponent<PlayerData>();
  // Owned, locked, owned but not carried by this inventory.
  pd.Weapons = {Record("Pistol", 0), Record("Pistol2", 1), Record("Shotgun", 2),
                Record("Rifle", 9)};
  Step();

  Preferences& prefs = Preferences::Of(world);
  EXPECT_EQ(prefs.AutoAim(), 5);
  EXPECT_EQ(prefs.AutoReload(), 100);
  // The fallback of -1 makes a key that was not written fail the check.
  for (const char* key : {"Pistol2Bullets", "AssaultRifleBullets", "MachineGunBullets",
                          "ShotgunBullets", "PistolBullets"})
    EXPECT_EQ(store.GetInt(key, -1), 500) << key;
  EXPECT_FALSE(store.HasPendingChanges());
  // Slot 1 belongs to the locked Pistol2 and stays empty; the owned weapons 0 and 2 get 500 each.
  EXPECT_EQ(ws.WeaponsAmmo, (std::vector<int>{500, 0, 500}));
  EXPECT_TRUE(log.ContainsError("weapon 9 of 'Rifle' is not in the inventory"));

  EXPECT_EQ(pd.PlayerHealth(), 100);
  player.GetComponent<Health>()->currentHealth = 30;
  pd.testmethod();
  EXPECT_EQ(pd.PlayerHealth(), 80);
}

}  // namespace
}  // namespace dt::test
