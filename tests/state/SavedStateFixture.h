#pragma once
// A private settings store for tests of the saved-state singletons. Restart() is what a
// new run of the game sees: fresh singletons over what was saved.
#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"
#include "state/GameCurrency.h"
#include "state/Preferences.h"

class SavedStateTest : public testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    DropSingletons();
    dt::SettingsStore::Close();
  }

  void Restart() {
    DropSingletons();
    ASSERT_EQ(dt::SettingsStore::Open(dir_.Path()), "");
  }
  static void DropSingletons() {
    Preferences::ResetInstanceForTests();
    GameCurrency::ResetInstanceForTests();
  }
  static dt::SettingsStore& Store() { return dt::SettingsStore::Instance(); }

  dt::test::TempDir dir_;
};
