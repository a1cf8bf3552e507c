// A writer process saving progress is killed at a random moment; the next run must find
// the last saved state whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "hardening/RunDowntown.h"
#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/FaultyVfs.h"
#include "state/GameManager.h"
#include "state/SavedStateFixture.h"

namespace {

// Save number s (from 1) of the writer is step k = (s - 1) % kSteps of round
// r = (s - 1) / kSteps + 1: it sets field k to r, leaving the later fields at r - 1, and
// every raw key to s, so each save changes many keys at once.
struct Field {
  const char* key;
  void (*write)(GameState& state, int round);
  int (*read)(GameState& state);
};

const Field kFields[] = {
    {"level", [](GameState& s, int r) { s.preferences().SetLevel(r); },
     [](GameState& s) { return s.preferences().Level(); }},
    {"rateUs", [](GameState& s, int r) { s.preferences().SetRateUs(r); },
     [](GameState& s) { return s.preferences().RateUs(); }},
    {"levelUnlock", [](GameState& s, int r) { s.preferences().SetLevelUnlock(r); },
     [](GameState& s) { return s.preferences().LevelUnlock(); }},
    {"Playerno", [](GameState& s, int r) { s.preferences().SetCurrentPlayer(r); },
     [](GameState& s) { return s.preferences().CurrentPlayer(); }},
    {"headGard", [](GameState& s, int r) { s.preferences().SetHeadGard(r); },
     [](GameState& s) { return s.preferences().HeadGard(); }},
    {"lowerGard", [](GameState& s, int r) { s.preferences().SetLowerGard(r); },
     [](GameState& s) { return s.preferences().LowerGard(); }},
    {"shieldvalue", [](GameState& s, int r) { s.preferences().SetShieldValue(r); },
     [](GameState& s) { return s.preferences().ShieldValue(); }},
    {"timebucks", [](GameState& s, int r) { s.preferences().SetTimeBucks(r); },
     [](GameState& s) { return s.preferences().TimeBucks(); }},
    {"healthbucks", [](GameState& s, int r) { s.preferences().SetHealthBucks(r); },
     [](GameState& s) { return s.preferences().HealthBucks(); }},
    {"totalbucks",
     [](GameState& s, int r) { s.preferences().SetTotalBucks(static_cast<float>(r)); },
     [](GameState& s) {
       const float f = s.preferences().TotalBucks();
       return f == std::floor(f) ? static_cast<int>(f) : -1000;
     }},
    {"autoHeadShoot", [](GameState& s, int r) { s.preferences().SetAutoHeadShoot(r); },
     [](GameState& s) { return s.preferences().AutoHeadShoot(); }},
    {"autoAim", [](GameState& s, int r) { s.preferences().SetAutoAim(r); },
     [](GameState& s) { return s.preferences().AutoAim(); }},
    {"autoReload", [](GameState& s, int r) { s.preferences().SetAutoReload(r); },
     [](GameState& s) { return s.preferences().AutoReload(); }},
    {"revivePotion", [](GameState& s, int r) { s.preferences().SetRevivePotion(r); },
     [](GameState& s) { return s.preferences().RevivePotion(); }},
    {"life", [](GameState& s, int r) { s.preferences().SetLife(r); },
     [](GameState& s) { return s.preferences().Life(); }},
    // One coin a round: the balance equals the round number.
    {"COINS_EARNED", [](GameState& s, int r) { s.currency().SetCurrency(r > 0 ? 1 : 0); },
     [](GameState& s) { return s.currency().Currency(); }},
};
constexpr int kSteps = static_cast<int>(std::size(kFields));
const std::vector<std::string> kRawKeys = [] {
  std::vector<std::string> keys = {"PistolBullets",     "Pistol2Bullets", "AssaultRifleBullets",
                                   "MachineGunBullets", "ShotgunBullets", "Vehicle1"};
  for (int i = 0; i < 24; ++i) keys.push_back("probe" + std::to_string(i));
  return keys;
}();

// Writes saves first+1, first+2, ... forever. Save s sets every raw key to s and field
// (s - 1) % kSteps to its round; the fields already hold save `first`, as loaded.
[[noreturn]] void RunWriter(const std::filesystem::path& dir, long first,
                            std::atomic<long>* saves) {
  if (!dt::SettingsStore::Open(dir).empty()) _exit(3);
  auto& store = dt::SettingsStore::Instance();
  GameState state;
  for (long save = first + 1;; ++save) {
    const int round = static_cast<int>((save - 1) / kSteps + 1);
    for (const auto& key : kRawKeys) store.SetInt(key, static_cast<int>(save));
    kFields[(save - 1) % kSteps].write(state, round);
    saves->fetch_add(1, std::memory_order_release);
  }
}

class SaveDurabilityTest : public SavedStateTest {
 protected:
  void SetUp() override {
    SavedStateTest::SetUp();
    shared_ = static_cast<std::atomic<long>*>(mmap(nullptr, sizeof(std::atomic<long>),
                                                   PROT_READ | PROT_WRITE,
                                                   MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared_, MAP_FAILED);
    new (shared_) std::atomic<long>(0);
  }
  void TearDown() override {
    if (shared_ != MAP_FAILED) munmap(shared_, sizeof(std::atomic<long>));
    SavedStateTest::TearDown();
  }

  // Save 0: every key exists and holds 0.
  void WriteSaveZero() {
    Store().DeleteAll();
    ASSERT_TRUE(Store().Save());
    ReloadSaved();
    for (const auto& key : kRawKeys) Store().SetInt(key, 0);
    for (const auto& f : kFields) f.write(state_, 0);
    ASSERT_FALSE(Store().HasPendingChanges());
  }

  // Reads the saved state back and returns which save it is, or -1 if it mixes saves.
  long SavedIndex() {
    const long index = DecodeIndex();
    if (index < 0) {
      std::string dump;
      for (const auto& f : kFields)
        dump += std::string(f.key) + "=" + std::to_string(f.read(state_)) + " ";
      for (const auto& key : kRawKeys)
        dump += key + "=" + std::to_string(Store().GetInt(key, -1)) + " ";
      ADD_FAILURE() << "the saved state mixes saves: " << dump;
    }
    return index;
  }

  long DecodeIndex() {
    for (const auto& f : kFields)
      if (!Store().HasKey(f.key)) {
        ADD_FAILURE() << "missing key " << f.key;
        return -1;
      }
    std::vector<int> values;
    for (const auto& f : kFields) values.push_back(f.read(state_));
    const int round = values[0];
    int done = 0;
    while (done < kSteps && values[done] == round) ++done;
    for (int k = done; k < kSteps; ++k)
      if (values[k] != round - 1) return -1;
    const long index = static_cast<long>(round - 1) * kSteps + done;
    for (const auto& key : kRawKeys)
      if (Store().GetInt(key, -1) != index) return -1;
    return index;
  }

  std::atomic<long>* shared_ = static_cast<std::atomic<long>*>(MAP_FAILED);
};

// The writer carries on from what the last killed writer left, so the store grows
// through many kills (and write-ahead-log checkpoints); some kills land while it opens.
TEST_F(SaveDurabilityTest, KilledWriterLeavesTheLastSaveWhole) {
  constexpr int kRuns = 50;
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterUs(0, 30000);

  WriteSaveZero();
  long saved = 0;
  int killedWhileOpening = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", from save " + std::to_string(saved));
    // The child must not share the parent's connection.
    ReloadSaved();
    dt::SettingsStore::Close();
    shared_->store(0);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunWriter(dir_.Path(), saved, shared_);

    // Most runs wait for a first save so the kill lands among real saves; every fifth
    // is killed at once, wherever it is.
    int status = 0;
    if (run % 5 != 4) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (shared_->load(std::memory_order_acquire) < 1 &&
             std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(killAfterUs(random) / (run % 5 == 4 ? 10 : 1)));
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    const long confirmed = shared_->load(std::memory_order_acquire);
    if (run % 5 != 4) {
      ASSERT_GE(confirmed, 1) << "writer made no progress";
    }
    if (confirmed == 0) ++killedWhileOpening;

    Restart();
    const long now = SavedIndex();
    // Every confirmed save is there; at most the one in flight went through as well.
    EXPECT_GE(now, saved + confirmed);
    EXPECT_LE(now, saved + confirmed + 1);
    if (HasFailure()) return;
    saved = now;
  }
  EXPECT_GT(saved, kRuns) << "the writers hardly wrote";
  RecordProperty("saves", static_cast<int>(saved));
  RecordProperty("killedWhileOpening", killedWhileOpening);
}

// Progress the game cannot write is lost: the run reports it and ends with a failure,
// and the saved file stays as it was. Here a first start has to write the starting values
// and every write fails, as on a full disk.
TEST_F(SavedStateTest, ARunWhoseProgressCannotBeSavedExitsWithAFailure) {
  const std::filesystem::path file = dir_.Path() / dt::SettingsStore::kFileName;
  dt::SettingsStore::Close();  // an empty store of this game's layout is on disk
  const std::string before = dt::test::ReadWhole(file);
  ASSERT_FALSE(before.empty());
  {
    dt::test::FaultyVfs vfs;
    vfs.FailWrites(SQLITE_FULL);
    dt::CommandLine cl;
    cl.headless = cl.sceneGiven = true;
    cl.scene = 1;
    cl.frames = 3;
    cl.dataDir = dir_.Path().string();
    dt::LogCapture log;
    EXPECT_EQ(dt::RunGame(cl), 1);
    EXPECT_TRUE(log.ContainsError("could not be saved to " + file.string())) << file;
    dt::SettingsStore::Close();
    dt::DataDirectory::Unlock();
    state_.Reset();
  }
  EXPECT_EQ(dt::test::ReadWhole(file), before);
}

}  // namespace
