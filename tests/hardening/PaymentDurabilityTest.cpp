// The game is killed at every write of a level's reward payment and of a store purchase in
// turn; the next run must find either all of the payment saved or none of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/store/FaultyVfs.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class PaymentDurabilityTest : public GameFixture {
 protected:
  void SetUp() override {
    GameManager::Of(world).CurrentLevel = 2;
    LoadGameplayAndGo();
    Step();
    lm = LevelManager::Instance.get();
    ASSERT_NE(lm, nullptr);
  }

  // What a new run reads back.
  struct Saved {
    int unlock;
    int coins;
    bool locked;  // the store item of record 1
  };
  Saved Reopen() {
    gameState.ReloadSaved();
    EXPECT_EQ(SettingsStore::Open(dir.Path()), "");
    return {Preferences::Of(world).LevelUnlock(), GameCurrency::Of(world).Currency(),
            SettingsStore::Instance().GetBool(store->inAppItems[1].preferenceKey, true)};
  }

  // Runs `pay` in a child that kills itself before its k-th write to the settings file.
  // True when the child got through the whole payment before reaching that write.
  bool PayKilledAtWrite(int k, const std::function<void()>& pay) {
    SettingsStore::Close();  // the child must not share this connection
    const pid_t pid = fork();
    if (pid == 0) {
      FaultyVfs vfs;
      if (!SettingsStore::Open(dir.Path()).empty()) _exit(3);
      gameState.ReloadSaved();
      vfs.KillAtWrite(k);
      pay();
      vfs.KillAtWrite(0);
      _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    return finished;
  }

  // Kills `pay` at each of its writes in turn; each time the saved state must equal
  // `before` or `after`, and the last, unkilled run must leave `after`.
  void KillAtEveryWrite(const std::function<void()>& pay, const Saved& before, const Saved& after) {
    auto same = [](const Saved& a, const Saved& b) {
      return a.unlock == b.unlock && a.coins == b.coins && a.locked == b.locked;
    };
    int k = 1;
    for (; k < 200; ++k) {
      SCOPED_TRACE("killed at write " + std::to_string(k));
      const bool finished = PayKilledAtWrite(k, pay);
      const Saved now = Reopen();
      EXPECT_TRUE(same(now, before) || same(now, after))
          << "unlock " << now.unlock << ", coins " << now.coins << ", locked " << now.locked;
      if (HasFailure()) return;
      if (finished) {
        EXPECT_TRUE(same(now, after));
        break;
      }
      // Back to the state before the payment for the next kill point.
      Preferences::Of(world).SetLevelUnlock(before.unlock);
      GameCurrency::Of(world).SetCurrency(before.coins - now.coins);
      store->inAppItems[1].setitemstate(before.locked);
    }
    EXPECT_GT(k, 1) << "the payment wrote nothing";
    EXPECT_LT(k, 200) << "the payment never finished";
  }

  void SetCoins(int balance) {
    GameCurrency::Of(world).SetCurrency(balance - GameCurrency::Of(world).Currency());
  }

  LevelManager* lm = nullptr;
  StoreManager* store = nullptr;
};

TEST_F(PaymentDurabilityTest, AKilledRewardPaymentKeepsTheUnlockAndTheCoinsTogether) {
  GameObject* panel = Any("StorePanel");
  ASSERT_NE(panel, nullptr);
  store = panel->GetComponent<StoreManager>();
  ASSERT_NE(store, nullptr);
  Preferences::Of(world).SetLevelUnlock(2);
  SetCoins(100);
  lm->LevelTime = 50;
  lm->helth->SetValue(80);
  GameManager::Of(world).Objectives = 0;
  // Fifty seconds and four fifths of health left: 3000 + 3000.
  KillAtEveryWrite(
      [&] {
        lm->LevelCheck();
        StepSeconds(2.1);
      },
      {2, 100, true}, {3, 6100, true});
}

TEST_F(PaymentDurabilityTest, AKilledPurchaseKeepsTheItemAndItsPriceTogether) {
  GameObject* panel = Any("StorePanel");
  ASSERT_NE(panel, nullptr);
  store = panel->GetComponent<StoreManager>();
  ASSERT_NE(store, nullptr);
  panel->SetActive(true);
  Step();
  store->inAppItems[1].itemPrice = 500;
  store->inAppItems[1].setitemstate(true);
  SetCoins(2000);
  GameObject* item = Any("AutoMag III");
  ASSERT_NE(item, nullptr);
  KillAtEveryWrite([&] { store->onItemClick(item); },
                   {Preferences::Of(world).LevelUnlock(), 2000, true},
                   {Preferences::Of(world).LevelUnlock(), 1500, false});
}

}  // namespace
}  // namespace dt::test
