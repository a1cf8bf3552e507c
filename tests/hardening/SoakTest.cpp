// Plays every level of the gameplay scene with random input, twice round, 20,000 frames in
// all: no error line, no leak (the sanitizer build checks), and no objects piling up
// (the same level starts with the same object count on the second round, and no level
// more than doubles its objects while it is played).
#include <gtest/gtest.h>

#include <map>

#include "app/Bench.h"
#include "level/LevelManager.h"
#include "platform/core/Random.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

constexpr int kRounds = 2;
constexpr int kTotalFrames = 20000;

class SoakTest : public GameFixture {
 protected:
  // Starts level `n` afresh; false (with a failure) if the scene does not load.
  bool StartLevel(int n) {
    world.time().timeScale = 1;
    GameManager::Of(world).CurrentLevel = n;
    std::string error;
    EXPECT_TRUE(world.LoadSceneNow(BuildIndex(SceneId::Gameplay), &error)) << error;
    return error.empty();
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
};

TEST_F(SoakTest, EveryLevelPlaysWithRandomInputWithoutErrorsOrGrowth) {
  Load(SceneId::Gameplay);
  ASSERT_NE(LevelManager::Instance.get(), nullptr);
  const int levels = static_cast<int>(LevelManager::Instance->Levels.size());
  ASSERT_GT(levels, 0);
  const int framesPerLevel = kTotalFrames / (kRounds * levels);

  std::map<int, std::size_t> startCount;
  int restarts = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE("round " + std::to_string(round) + ", level " + std::to_string(level));
      // The same seeds each round: the level must start the same way.
      Random::InitState(static_cast<std::uint64_t>(level));
      if (!StartLevel(level)) return;
      Step();
      const std::size_t atStart = world.ObjectCount();
      if (round == 0) {
        startCount[level] = atStart;
      } else {
        EXPECT_EQ(atStart, startCount[level]) << "objects survive from earlier levels";
      }
      RandomPlayer player(static_cast<std::uint64_t>(1000 * round + level));
      std::size_t peak = atStart;
      for (int f = 0; f < framesPerLevel; ++f) {
        player.Drive(world);
        Step();
        ASSERT_EQ(world.lastLoadError(), "");
        if (world.activeSceneIndex() !=
            BuildIndex(SceneId::Gameplay)) {  // won, lost or left: start it again
          ++restarts;
          if (!StartLevel(level)) return;
        }
        peak = std::max(peak, world.ObjectCount());
      }
      EXPECT_LE(peak, 2 * atStart + 50) << "objects pile up while the level is played";
      const auto errors = Errors();
      ASSERT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors[0];
    }
  }
  RecordProperty("restarts", restarts);
}

}  // namespace
}  // namespace dt::test
