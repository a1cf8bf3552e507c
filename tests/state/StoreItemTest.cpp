/*
 * Checks that a weapon item reads and writes its locked flag and bullet count under keys built
 * from its preferenceKey.
 */
#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "state/SavedStateFixture.h"
#include "state/WeaponItemBO.h"

namespace {

using StoreItemTest = SavedStateTest;

TEST_F(StoreItemTest, LockedFlagFollowsTheBooleanConventionAndIsSaved) {
  WeaponItemBO item;
  item.preferenceKey = "Pistol3";
  EXPECT_TRUE(item.getitemstate()) << "a key never written counts as locked";
  Store().SetInt("Pistol3", 2);
  EXPECT_FALSE(item.getitemstate()) << "anything but 1 reads as not locked";
  item.setitemstate(true);
  EXPECT_EQ(Store().GetInt("Pistol3", -1), 1);
  item.setitemstate(false);
  item.setBullets(35);
  // No explicit save comes first: the values must survive on the setters' own writes.
  Restart();
  EXPECT_FALSE(item.getitemstate());
  EXPECT_EQ(Store().GetInt("Pistol3Bullets", -1), 35);
  EXPECT_EQ(item.getBullets(), 35);
  item.preferenceKey = "Shotgun";
  EXPECT_EQ(item.getBullets(), 0);
}

}  // namespace
