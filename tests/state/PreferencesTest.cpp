/*
 * Tests the saved preferences and the coin balance against the settings store beneath them. A
 * table pairs each integer key with its getter and setter, so the same loops cover defaults,
 * writes and reading back. Setters go through state_ into the store, and Restart() then drops the
 * values in memory so that the getters show what was saved. The balance is also held in memory
 * apart from the preferences, so resetting those does not clear it, and SetCurrency() adds its
 * argument to it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "state/GameCurrency.h"
#include "state/Preferences.h"
#include "state/SavedStateFixture.h"

namespace {

// One row of the table, called through member pointers as (prefs.*p.get)(). The last field is what
// the getter returns while the key is absent.
struct IntProperty {
  const char* key;
  int (Preferences::*get)() const;
  void (Preferences::*set)(int);
  int missing;
};

// A new integer property needs a row here to be covered. The float under "totalbucks" does not fit
// these signatures and is checked separately.
const IntProperty kIntProperties[] = {
    {"level", &Preferences::Level, &Preferences::SetLevel, 1},
    {"rateUs", &Preferences::RateUs, &Preferences::SetRateUs, 1},
    {"levelUnlock", &Preferences::LevelUnlock, &Preferences::SetLevelUnlock, 1},
    {"Playerno", &Preferences::CurrentPlayer, &Preferences::SetCurrentPlayer, 1},
    {"headGard", &Preferences::HeadGard, &Preferences::SetHeadGard, 0},
    {"lowerGard", &Preferences::LowerGard, &Preferences::SetLowerGard, 0},
    {"shieldvalue", &Preferences::ShieldValue, &Preferences::SetShieldValue, 0},
    {"timebucks", &Preferences::TimeBucks, &Preferences::SetTimeBucks, 0},
    {"healthbucks", &Preferences::HealthBucks, &Preferences::SetHealthBucks, 0},
    {"autoHeadShoot", &Preferences::AutoHeadShoot, &Preferences::SetAutoHeadShoot, 0},
    {"autoAim", &Preferences::AutoAim, &Preferences::SetAutoAim, 0},
    {"autoReload", &Preferences::AutoReload, &Preferences::SetAutoReload, 0},
    {"revivePotion", &Preferences::RevivePotion, &Preferences::SetRevivePotion, 0},
    {"life", &Preferences::Life, &Preferences::SetLife, 0},
};

using PreferencesTest = SavedStateTest;

TEST_F(PreferencesTest, FreshInstallReadsDefaultsWithoutWriting) {
  auto& prefs = state_.preferences();
  for (const auto& p : kIntProperties) EXPECT_EQ((prefs.*p.get)(), p.missing) << p.key;
  EXPECT_EQ(prefs.TotalBucks(), 0.0f);
  EXPECT_EQ(state_.currency().Currency(), 0);
  // Getters must supply their defaults without storing them, or merely reading would leave keys
  // behind.
  EXPECT_FALSE(Store().HasPendingChanges());
  EXPECT_FALSE(Store().HasKey("level"));
}

TEST_F(PreferencesTest, EveryPropertyWriteSavesTheWholeRecordUnderItsKey) {
  auto& prefs = state_.preferences();
  // A single setter is enough to create all the keys, since the record is written as a whole.
  prefs.SetLevel(4);
  EXPECT_FALSE(Store().HasPendingChanges());
  for (const auto& p : kIntProperties) EXPECT_TRUE(Store().HasKey(p.key)) << p.key;
  EXPECT_TRUE(Store().HasKey("totalbucks"));

  // Each property gets its own number, from 100 for "level" to 113 for "life", so two rows with
  // swapped keys or setters would be noticed.
  int value = 100;
  for (const auto& p : kIntProperties) (state_.preferences().*p.set)(value++);
  state_.preferences().SetTotalBucks(4500.0f);
  Restart();  // no explicit save: each write was flushed
  value = 100;
  for (const auto& p : kIntProperties) {
    EXPECT_EQ(Store().GetInt(p.key, -1), value) << p.key;
    // The increment sits in the last use of the value, so both checks of a row compare with the
    // same number.
    EXPECT_EQ((state_.preferences().*p.get)(), value++) << p.key;
  }
  // TotalBucks is a float in the store, not an integer.
  EXPECT_EQ(Store().GetFloat("totalbucks", -1.0f), 4500.0f);
  // Reading a float key as an integer gives the caller's fallback, not a converted 4500.
  EXPECT_EQ(Store().GetInt("totalbucks", -1), -1);
  EXPECT_EQ(state_.preferences().TotalBucks(), 4500.0f);
}

TEST_F(PreferencesTest, ResetWipesTheWholeStoreButNotACurrencyInMemory) {
  state_.currency().SetCurrency(100);
  state_.preferences().SetLevelUnlock(6);
  Store().SetBool("Pistol1", false);
  Store().SetInt("Vehicle2", 1);
  Store().SetInt("ConsentAccepted", 1);
  ASSERT_TRUE(Store().Save());

  state_.preferences().Reset();
  EXPECT_EQ(state_.preferences().LevelUnlock(), 1);
  for (const char* key : {"COINS_EARNED", "levelUnlock", "Pistol1", "Vehicle2", "ConsentAccepted"})
    EXPECT_FALSE(Store().HasKey(key)) << key;
  // The key is gone, so the answer is the fallback passed in, and callers must pass true for an
  // item to count as locked.
  EXPECT_TRUE(Store().GetBool("Pistol1", true));  // locked again
  EXPECT_EQ(state_.currency().Currency(), 100);

  // The balance in memory is written back with the next coin change.
  state_.currency().SetCurrency(5);
  EXPECT_EQ(Store().GetInt("COINS_EARNED"), 105);

  Restart();
  EXPECT_FALSE(Store().HasKey("Vehicle2"));
  EXPECT_EQ(state_.currency().Currency(), 105);

  // Unlike the preferences' reset, this one clears the balance in memory as well as its key on
  // disk.
  state_.currency().Reset();
  EXPECT_EQ(state_.currency().Currency(), 0);
  Restart();
  EXPECT_FALSE(Store().HasKey("COINS_EARNED"));
}

// Sums beyond the int range stop at its ends: kMax - 10 plus 100 gives kMax, and kMin + 5 minus 10
// gives kMin. Opposite extremes need no clamping, as kMin plus kMax is -1. A plain int addition
// would overflow, which is undefined behaviour.
TEST_F(PreferencesTest, CurrencyWritesAddAndSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int balance, add, expected;
  };
  const Case cases[] = {
      {100, -150, -50},      {0, 2500, 2500}, {kMax - 10, 100, kMax}, {kMax, kMax, kMax},
      {kMin + 5, -10, kMin}, {0, kMin, kMin}, {-5, kMax, kMax - 5},   {kMin, kMax, -1},
  };
  for (const auto& c : cases) {
    // The opening balance is planted in the store and loaded by a restart, because SetCurrency()
    // can only add to what is there.
    Store().SetInt("COINS_EARNED", c.balance);
    ASSERT_TRUE(Store().Save());
    Restart();
    state_.currency().SetCurrency(c.add);
    EXPECT_EQ(state_.currency().Currency(), c.expected) << c.balance << " + " << c.add;
    // The second restart shows that the clamped value was saved too, not just held in memory.
    Restart();
    EXPECT_EQ(state_.currency().Currency(), c.expected) << c.balance << " + " << c.add;
  }
}

}  // namespace
