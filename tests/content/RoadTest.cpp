// The whole game as a new player meets it: from a new data directory the loading screen and
// consent, the main menu, the story board, level selection and vehicle selection, then the
// ten levels in order, each won by the level pilot through the same input a player gives,
// the coins they pay spent at the gun shop and on a vehicle, up to the final panel. The road
// is driven twice from the same seed: both runs must log the same events on the same frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ai/EnemyBehaviour.h"
#include "ai/Patrol.h"
#include "app/pilot/LevelPilot.h"
#include "frontend/FrontendFixture.h"
#include "frontend/store/StoreManager.h"
#include "level/LevelManager.h"
#include "platform/store/SettingsStore.h"
#include "state/LockInApps.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

struct Leg {
  int level;
  const char* panel;  // shown once the level is won
  // What this leg still waits for on this branch: the road fails there, clearly, and goes
  // on to the next level through level selection. nullptr once the level's content is in.
  const char* pending;
};

constexpr Leg kRoad[] = {
    {1, "levelComplete", nullptr},  {2, "levelComplete", nullptr}, {3, "levelComplete", nullptr},
    {4, "levelComplete", nullptr},  {5, "levelComplete", nullptr}, {6, "levelComplete", nullptr},
    {7, "levelComplete", nullptr},  {8, "levelComplete", nullptr}, {9, "levelComplete", nullptr},
    {10, "finalComplete", nullptr},
};

// Longest a level may take the pilot, in seconds of frames (shop visit and panels included).
constexpr double kLevelBudget = 240;
// A pending level gives up soon: it has nothing to win yet.
constexpr double kPendingBudget = 10;

// Every analytics event with the frame it came on and the balance at that moment.
class StampedAnalytics final : public IAnalytics {
 public:
  StampedAnalytics(std::vector<std::string>* out, const World& world)
      : out_(out), world_(world), start_(world.time().frameCount) {}
  void LogEvent(std::string_view name) override {
    out_->push_back(std::to_string(world_.time().frameCount - start_) + " " + std::string(name) +
                    " " + std::to_string(GameCurrency::Of(world_).Currency()));
  }

 private:
  std::vector<std::string>* out_;
  const World& world_;
  std::uint64_t start_;
};

class RoadTest : public FrontendFixture {
 protected:
  // Taps `path` through the input script in the next frame; false when the tap was refused.
  bool Click(const std::string& path) {
    ScriptedInput& script = world.System<InputSystem>().script();
    const int refused = script.failedClicks();
    ScriptEvent e;
    e.action = ScriptEvent::Action::Click;
    e.path = path;
    script.Queue(e);
    Step();
    return script.failedClicks() == refused;
  }

  // A fresh install in a new data directory, the random draws from the test seed.
  void NewInstall() {
    world.UnloadScene();
    SettingsStore::Close();
    ResetState();
    install = std::make_unique<TempDir>();
    ASSERT_EQ(SettingsStore::Open(install->Path()), "");
    Random::InitState(kSeed);
    world.time().timeScale = 1;
    log_.clear();
    Analytics::SetService(std::make_unique<StampedAnalytics>(&log_, world));
  }

  // Vehicle selection: buys the second vehicle when the coins allow and it is not owned yet,
  // then plays; the gameplay scene is up on return.
  void ChooseVehicleAndPlay() {
    ASSERT_TRUE(WaitForScene(SceneId::VehicleSelect, 5));
    Step();
    if (!vehicleBought) {
      const int before = GameCurrency::Of(world).Currency();
      ASSERT_TRUE(Click("rightButton"));
      if (Active("buyButton") && Click("buyButton") && GameCurrency::Of(world).Currency() < before)
        vehicleBought = true;
      else
        ASSERT_TRUE(Click("leftButton"));  // not affordable yet: the first one it is
    }
    ASSERT_TRUE(Click("playButton"));
    ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));
  }
  void PickLevel(int level) {
    ASSERT_TRUE(WaitForScene(SceneId::LevelSelect, 5));
    Step();
    ASSERT_TRUE(Click("Level" + std::to_string(level))) << "level " << level << " is locked";
    ChooseVehicleAndPlay();
  }
  // Waits for `level` to be running in the gameplay scene.
  bool LevelRunning(int level) {
    return StepUntil(
        [&] {
          return LevelManager::Instance && LevelManager::Instance->Current == level &&
                 !GameManager::Of(world).GameStatus;
        },
        20);
  }

  // Plays one leg; true when the level was won and its panel shows.
  bool PlayLeg(const Leg& leg, PilotShopper::Errand errand = PilotShopper::Errand::Buy) {
    EXPECT_TRUE(LevelRunning(leg.level)) << "level " << leg.level << " did not start";
    LevelPilot pilot(world);
    pilot.Begin(leg.level);
    pilot.SetShopErrand(errand);
    const auto& status = GameManager::Of(world).GameStatus;
    const double budget = leg.pending ? kPendingBudget : kLevelBudget;
    for (int i = 0; i < static_cast<int>(budget / kFrame) && !status; ++i) {
      pilot.Drive();
      Step();
      // DT_TRACE_ROAD=1 prints the run every two seconds, for tuning the pilot.
      if (std::getenv("DT_TRACE_ROAD") && i % 120 == 0 && LevelManager::Instance->Player_Main) {
        const Vector3 p = LevelManager::Instance->Player_Main->transform().position();
        std::printf(
            "t=%5.1f pos=(%6.1f %5.1f %6.1f) shop=%d bought=%s obj=%d active=%d target=%s fired=%d "
            "next=(%.1f %.1f)\n",
            i * kFrame, p.x, p.y, p.z, LevelManager::Instance->isGoTOBuy, pilot.bought().c_str(),
            GameManager::Of(world).Objectives,
            LevelManager::Instance->Player_Main->activeInHierarchy(),
            pilot.target() ? pilot.target()->name().c_str() : "-", pilot.firingFrames(),
            pilot.nextPoint().x, pilot.nextPoint().z);
      }
    }
    pilot.Release();
    if (!pilot.bought().empty()) weaponsBought.push_back(pilot.bought());
    if (status.value_or("playing") != "Win") {
      ADD_FAILURE() << "level " << leg.level << " was not won: " << status.value_or("playing")
                    << ", objectives left " << GameManager::Of(world).Objectives
                    << (leg.pending ? std::string(" (waits for ") + leg.pending + ")" : "");
      return false;
    }
    // The reward is paid two seconds after the win, shop purchases long done.
    const int coinsAtWin = GameCurrency::Of(world).Currency();
    if (!StepUntil([&] { return Active(leg.panel); }, 10)) {
      ADD_FAILURE() << "level " << leg.level << ": no " << leg.panel;
      return false;
    }
    StepSeconds(3);  // the count-up
    EXPECT_GT(Preferences::Of(world).TotalBucks(), 0) << leg.level;
    EXPECT_EQ(GameCurrency::Of(world).Currency(),
              coinsAtWin + static_cast<int>(Preferences::Of(world).TotalBucks()))
        << leg.level;
    EXPECT_GE(Preferences::Of(world).LevelUnlock(), std::min(leg.level + 1, 10));
    return true;
  }
  // From the first screen to the final panel; the events land in log_.
  void Road() {
    NewInstall();
    Load(SceneId::Loading);
    Step();
    ASSERT_TRUE(Active("consentDialog"));
    ASSERT_TRUE(Click("consentYes"));
    ASSERT_TRUE(WaitForScene(SceneId::MainMenu, 14));
    Step();
    ASSERT_TRUE(Click("playButton"));
    ASSERT_TRUE(Active("storyBoard"));
    ASSERT_TRUE(Click("storyBoardSkip"));
    PickLevel(1);

    for (const Leg& leg : kRoad) {
      const bool won = PlayLeg(leg);
      if (leg.level == 10) {
        EXPECT_TRUE(won && Active("finalComplete"));
        break;
      }
      const int next = leg.level + 1;
      if (!won) {
        // Only a pending leg is bridged: the next level is unlocked as its win would have,
        // and picked from level selection.
        ASSERT_NE(leg.pending, nullptr) << "the road stops at level " << leg.level;
        Preferences::Of(world).SetLevelUnlock(next);
        Load(SceneId::LevelSelect);
        PickLevel(next);
        continue;
      }
      ASSERT_TRUE(Click("nextButton")) << "after level " << leg.level;
      // After every third level the road goes back through level selection.
      if (leg.level % 3 == 0) PickLevel(next);
    }
  }

  std::unique_ptr<TempDir> install;
  std::vector<std::string> log_;
  std::vector<std::string> weaponsBought;
  bool vehicleBought = false;
};

// The same road in a second process, driven at the same time as this one: it hands its
// events back in `events`. Stopped if this run ends early.
class SecondRoad {
 public:
  explicit SecondRoad(const std::filesystem::path& events) {
    std::vector<std::string> env = {"DT_ROAD_EVENTS=" + events.string()};
    for (char** e = environ; *e; ++e)
      if (!std::string_view(*e).starts_with("DT_ROAD_EVENTS=")) env.emplace_back(*e);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=RoadTest.ANewPlayer*";
    std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, exe.c_str(), &quiet, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&quiet);
  }
  ~SecondRoad() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SecondRoad(const SecondRoad&) = delete;
  SecondRoad& operator=(const SecondRoad&) = delete;
  bool started() const { return pid_ > 0; }
  void Wait() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST_F(RoadTest, ANewPlayerWinsTheTenLevelsInOrderAndTheSameSeedGivesTheSameRoad) {
  // The second run is this test alone in a fresh process, which hands its events back in a
  // file: nothing left over in this process can make the two runs alike.
  if (const char* out = std::getenv("DT_ROAD_EVENTS")) {
    Road();
    std::ofstream file(out);
    for (const std::string& line : log_) file << line << "\n";
    return;
  }
  const TempDir secondDir;
  const std::filesystem::path events = secondDir.Path() / "second-run.txt";
  SecondRoad secondRun(events);
  ASSERT_TRUE(secondRun.started());
  Road();
  EXPECT_TRUE(vehicleBought) << "a vehicle was bought on the way";
  EXPECT_GE(weaponsBought.size(), 2u) << "weapons bought at the shop";
  EXPECT_EQ(Preferences::Of(world).LevelUnlock(), 10);
  // The road's events (frame, event, balance) when it went wrong, or on asking.
  if (HasFailure() || std::getenv("DT_TRACE_ROAD"))
    for (const std::string& line : log_) std::printf("%s\n", line.c_str());

  secondRun.Wait();
  std::vector<std::string> second;
  std::ifstream file(events);
  for (std::string line; std::getline(file, line);) second.push_back(line);
  EXPECT_EQ(second, log_) << "the second run of the same road went otherwise";
}

// The gun shop is an offer. With what a level-1 win pays (5500 coins) level 2 starts at the
// shop; a player who opens the store and closes it, or who walks off, starts the job with
// his coins and his pistol, and wins it.
TEST_F(RoadTest, Level2FromTheShopWithoutBuying) {
  const struct {
    PilotShopper::Errand errand;
    const char* name;
  } errands[] = {{PilotShopper::Errand::CloseStore, "closes the store"},
                 {PilotShopper::Errand::WalkAway, "walks away"}};
  for (const auto& e : errands) {
    SCOPED_TRACE(e.name);
    NewInstall();
    // As the loading screen of a new install does.
    LockInApps::RunFirstTimeSetup(GameState::Of(world));
    Coins(5500);
    Preferences::Of(world).SetLevelUnlock(2);  // level 1 won
    GameManager::Of(world).CurrentLevel = 2;
    Load(SceneId::Gameplay);
    Step();
    ASSERT_TRUE(LevelRunning(2));
    ASSERT_TRUE(LevelManager::Instance->isGoTOBuy) << "the shop is offered first";
    EXPECT_FALSE(Active("Level2"));
    weaponsBought.clear();
    ASSERT_TRUE(PlayLeg({2, "levelComplete", nullptr}, e.errand));
    EXPECT_EQ(weaponsBought, std::vector<std::string>{}) << "nothing bought";
    const StoreManager* store = LevelManager::Instance->sM.get();
    ASSERT_NE(store, nullptr);
    for (std::size_t i = 1; i < store->inAppItems.size(); ++i)
      EXPECT_TRUE(store->inAppItems[i].getitemstate()) << store->inAppItems[i].itemName;
    EXPECT_EQ(GameCurrency::Of(world).Currency(),
              5500 + static_cast<int>(Preferences::Of(world).TotalBucks()));
  }
}

// The car the player picked in vehicle selection waits at the level's stand: the first, and
// the second once bought.
TEST_F(RoadTest, TheVehiclePickedInSelectionWaitsAtTheStand) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "the second vehicle" : "the first vehicle");
    GameManager::Of(world).CurrentLevel = 2;
    Coins(second ? 3000 : 0);
    Load(SceneId::VehicleSelect);
    Step();
    if (second) {
      ASSERT_TRUE(Click("rightButton"));
      ASSERT_TRUE(Click("buyButton"));
    }
    ASSERT_TRUE(Click("playButton"));
    ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));
    ASSERT_TRUE(LevelRunning(2));
    Step(2);
    const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
    ASSERT_NE(stand, nullptr);
    ASSERT_GE(stand->vehicles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const GameObject* car = stand->vehicles[i].get();
      ASSERT_NE(car, nullptr);
      EXPECT_EQ(car->activeInHierarchy(), i == (second ? 1u : 0u)) << "vehicle " << i + 1;
    }
    const GameObject* picked = stand->vehicles[second ? 1 : 0].get();
    EXPECT_LT(Vector3::Distance(picked->transform().position(), stand->transform().position()), 1);
  }
}

// A passive player in every level: walks to where the fight is and stands there without a
// shot until the level's gunmen end it. The failure panel offers the revive potion a new
// install holds; one row takes it and is killed again, the others decline. Then Retry
// starts the level afresh. Where standing still is safe (the level's gunmen come only once
// the player does something), the level must not be won by it either.
struct Loss {
  int level;
  // Where the passive player stands: an object of the level (`at` from it), or `at` itself
  // when null.
  const char* stand;
  Vector3 at;
  bool revive;
  const char* pending;
  bool safe = false;  // a passive player lives on there
};

constexpr Loss kLosses[] = {
    {1, "guard", {}, false, nullptr, true},         {2, "guard", {}, false, nullptr},
    {3, "FiringZone", {}, false, nullptr},          {4, "tag:gangsters", {}, false, nullptr, true},
    {5, "FiringZone", {}, true, nullptr},           {6, "patrol", {}, false, nullptr, true},
    {7, "TurretPost2", {-7, 0, 0}, false, nullptr}, {8, "SpawnPoint8", {}, false, nullptr, true},
    {9, nullptr, {24, 0, -150}, false, nullptr},    {10, "FiringZone", {}, false, nullptr},
};

void PrintTo(const Loss& row, std::ostream* os) {
  *os << "level " << row.level;
}

class PassivePlayerTest : public RoadTest, public ::testing::WithParamInterface<Loss> {
 protected:
  Vector3 Place(const Loss& row) {
    if (!row.stand) return row.at;
    if (std::string_view(row.stand) == "guard") {
      // The nearest of the level's watchmen.
      for (const auto& go : world.objects())
        if (go->activeInHierarchy() && go->GetComponent<EnemyBehaviour>() &&
            !go->CompareTag("Civilian"))
          return go->transform().position();
    }
    const std::string_view stand(row.stand);
    for (const auto& go : world.objects())
      if (go->activeInHierarchy() &&
          ((stand == "patrol" && go->GetComponent<Patrol>()) ||
           (stand.starts_with("tag:") && go->CompareTag(stand.substr(4)))))
        return go->transform().position();
    GameObject* go = world.Find(row.stand);
    EXPECT_NE(go, nullptr) << row.stand;
    return go ? go->transform().position() + row.at : Vector3{};
  }
  // Stands there until the level is lost, or `seconds` pass.
  bool StandUntilLost(LevelPilot& pilot, double seconds) {
    const auto& status = GameManager::Of(world).GameStatus;
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && status.value_or("") != "Loose"; ++i) {
      pilot.Drive();
      Step();
    }
    pilot.Release();
    return status.value_or("") == "Loose";
  }
};

TEST_P(PassivePlayerTest, IsKilledOffersTheReviveAndRetries) {
  const Loss& row = GetParam();
  // As the loading screen of a new install does.
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  GameManager::Of(world).CurrentLevel = row.level;
  Load(SceneId::Gameplay);
  ASSERT_TRUE(LevelRunning(row.level));
  StepSeconds(1);  // the level's objects are out
  LevelPilot pilot(world);
  pilot.Begin(row.level);
  pilot.StandAt(Place(row));
  const double budget = row.pending ? kPendingBudget : 150;
  if (row.safe) {
    EXPECT_FALSE(StandUntilLost(pilot, budget));
    EXPECT_FALSE(GameManager::Of(world).GameStatus) << "standing still ended the level";
    return;
  }
  ASSERT_TRUE(StandUntilLost(pilot, budget))
      << "a passive player survived level " << row.level
      << (row.pending ? std::string(" (waits for ") + row.pending + ")" : "");
  EXPECT_EQ(pilot.firingFrames(), 0);
  ASSERT_TRUE(StepUntil([&] { return Active("retrive") || Active("levelFailed"); }, 12))
      << "the revive offer";
  ASSERT_TRUE(Active("retrive")) << "a new install holds a revive potion";
  EXPECT_EQ(world.time().timeScale, 0);

  if (row.revive) {
    ASSERT_TRUE(Click("reviveButton"));
    EXPECT_EQ(Preferences::Of(world).RevivePotion(), 0);
    EXPECT_EQ(GameManager::Of(world).GameStatus.value_or(""), "asc");
    EXPECT_EQ(world.time().timeScale, 1);
    ASSERT_NE(LevelManager::Instance->Player_Main, nullptr);
    EXPECT_TRUE(LevelManager::Instance->Player_Main->activeInHierarchy());
    // Still passive: killed again, and with no potion left the failure panel comes at once.
    ASSERT_TRUE(StandUntilLost(pilot, 150)) << "the revived player was not killed again";
    ASSERT_TRUE(StepUntil([&] { return Active("levelFailed"); }, 6));
    EXPECT_FALSE(Active("retrive"));
  } else {
    ASSERT_TRUE(Click("noReviveButton"));
    EXPECT_TRUE(Active("levelFailed"));
    EXPECT_EQ(Preferences::Of(world).RevivePotion(), 1) << "declining keeps the potion";
  }

  ASSERT_TRUE(Click("retryButton"));
  ASSERT_TRUE(LevelRunning(row.level)) << "the retry starts the level again";
  if (row.level != 1) {
    EXPECT_EQ(world.time().timeScale, 0) << "held behind the briefing again";
    EXPECT_TRUE(PressGo());
  }
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_GT(GameManager::Of(world).Objectives, 0);
  const std::string n = std::to_string(row.level);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_Failed_" + n), row.revive ? 2 : 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Game_Restarted_" + n), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PassivePlayerTest, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace dt::test
