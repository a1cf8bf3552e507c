#pragma once
// A private settings store for tests of the saved-state singletons. Restart() is what a
// new run of the game sees: fresh singletons over what was saved.
#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"
#include "state/GameCurrency.h"
#include "state/GameState.h"
#include "state/Preferences.h"

class SavedStateTest : public testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    ReloadSaved();
    dt::SettingsStore::Close();
  }

  void Restart() {
    ReloadSaved();
    ASSERT_EQ(dt::SettingsStore::Open(dir_.Path()), "");
  }
  // A new run reads the saved state again.
  void ReloadSaved() { state_.ReloadSaved(); }
  static dt::SettingsStore& Store() { return dt::SettingsStore::Instance(); }

  dt::test::TempDir dir_;
  GameState state_;
};
