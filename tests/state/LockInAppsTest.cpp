/*
 * Checks the set-up that gives the settings store its starting state. On an empty store it must
 * write everything, over earlier progress it may only add missing keys, and once isNotFirstTime
 * holds 1 it must leave changed values alone. Restart() comes between writing and checking, so
 * that values are read back from the saved store and not from memory. Results are read both as raw
 * keys and through the typed preferences and currency.
 */
#include <gtest/gtest.h>

#include "state/LockInApps.h"
#include "state/SavedStateFixture.h"

namespace {

using LockInAppsTest = SavedStateTest;

// In these keys 1 means locked and 0 means owned, which is why Pistol1, owned from the start, is
// missing here. Case matters: "AutoAim" is the lock, expected to be 1, while "autoAim" is the
// preference behind AutoAim(), expected to be 2.
const char* const kLocked[] = {"Pistol2",       "Pistol3",   "Pistol4", "Pistol5", "Pistol6",
                               "Vest1",         "Vest2",     "Vest3",   "Buks1",   "Buks2",
                               "Buks3",         "Buks4",     "Buks5",   "Drink",   "AutoAim",
                               "AutoHeadShoot", "AutoRelode"};

// The fallback of -1 matches none of the expected values, so a missing key fails the check instead
// of passing as 0.
void ExpectFirstRunState(GameState& state) {
  auto& store = dt::SettingsStore::Instance();
  EXPECT_EQ(store.GetInt("isNotFirstTime", -1), 1);
  EXPECT_EQ(store.GetInt("Pistol1", -1), 0);
  for (const char* key : kLocked) EXPECT_EQ(store.GetInt(key, -1), 1) << key;
  for (const char* key :
       {"Pistol2Bullets", "AssaultRifleBullets", "MachineGunBullets", "ShotgunBullets"})
    EXPECT_EQ(store.GetInt(key, -1), 0) << key;
  EXPECT_EQ(store.GetInt("PistolBullets", -1), 20);
  auto& prefs = state.preferences();
  EXPECT_EQ(prefs.AutoHeadShoot(), 2);
  EXPECT_EQ(prefs.AutoAim(), 2);
  EXPECT_EQ(prefs.AutoReload(), 2);
  EXPECT_EQ(prefs.RevivePotion(), 1);
  EXPECT_EQ(prefs.Level(), 1);
  EXPECT_EQ(prefs.LevelUnlock(), 1);
  EXPECT_EQ(prefs.CurrentPlayer(), 1);
  EXPECT_EQ(state.currency().Currency(), 0);
}

TEST_F(LockInAppsTest, FirstRunWritesTheStartingStateAndKeepsIt) {
  LockInApps::RunFirstTimeSetup(state_);
  ExpectFirstRunState(state_);
  EXPECT_FALSE(Store().HasPendingChanges());

  Restart();  // everything above was flushed
  ExpectFirstRunState(state_);
}

TEST_F(LockInAppsTest, AFirstRunOverSavedProgressKeepsEveryKeyAndAddsOnlyTheMissingOnes) {
  // Progress saved without the flag (a start straight into a level) must survive the set-up.
  // A flag holding anything but 1 counts as not set.
  for (const int flag : {-1, 2}) {
    SCOPED_TRACE(flag);
    // The previous pass left the flag at 1, which would turn this pass into a later run.
    Store().DeleteAll();
    // The -1 pass leaves the flag out altogether; the other stores a 2.
    if (flag >= 0) Store().SetInt("isNotFirstTime", flag);
    Store().SetInt("COINS_EARNED", 900);
    Store().SetInt("levelUnlock", 4);
    // Differs from the starting value of 2, so an overwrite would show.
    Store().SetInt("autoAim", 7);
    Store().SetBool("Pistol3", false);
    Store().SetInt("ShotgunBullets", 35);
    Store().SetInt("minimapZoom", 3);
    ASSERT_TRUE(Store().Save());
    Restart();

    LockInApps::RunFirstTimeSetup(state_);
    EXPECT_FALSE(Store().HasPendingChanges());
    Restart();
    EXPECT_EQ(Store().GetInt("isNotFirstTime", -1), 1);
    EXPECT_EQ(state_.currency().Currency(), 900);
    EXPECT_EQ(state_.preferences().LevelUnlock(), 4);
    EXPECT_EQ(state_.preferences().AutoAim(), 7);
    // The fallback is the opposite of the expected value, so a lost key cannot pass as a kept one.
    EXPECT_FALSE(Store().GetBool("Pistol3", true));
    EXPECT_EQ(Store().GetInt("ShotgunBullets", -1), 35);
    EXPECT_EQ(Store().GetInt("minimapZoom", -1), 3);
    // The keys that were missing get their starting values.
    EXPECT_EQ(Store().GetInt("Pistol1", -1), 0);
    EXPECT_TRUE(Store().GetBool("Pistol2", false));
    EXPECT_EQ(Store().GetInt("PistolBullets", -1), 20);
    EXPECT_EQ(state_.preferences().AutoHeadShoot(), 2);
    EXPECT_EQ(state_.preferences().AutoReload(), 2);
    EXPECT_EQ(state_.preferences().RevivePotion(), 1);
  }
}

TEST_F(LockInAppsTest, LaterRunsChangeNothing) {
  LockInApps::RunFirstTimeSetup(state_);
  state_.preferences().SetAutoAim(9);
  state_.currency().SetCurrency(300);
  Store().SetBool("Pistol3", false);
  ASSERT_TRUE(Store().Save());
  Restart();

  LockInApps::RunFirstTimeSetup(state_);
  EXPECT_EQ(state_.preferences().AutoAim(), 9);
  EXPECT_EQ(state_.currency().Currency(), 300);
  EXPECT_FALSE(Store().GetBool("Pistol3", true));
}

}  // namespace
