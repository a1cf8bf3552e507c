// A recorded road through the front end replays frame for frame on the headless clock,
// however long the background scene loads take on this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

// The frame-stamped scene lines of a run's console.
std::vector<std::string> SceneLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("scene ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(ReplayTest, AScriptedRoadThroughTheFrontEndSeesEveryLoadAtTheSameFrame) {
  TempDir scratch;
  const fs::path script = scratch.Path() / "road.json";
  // Menu and its story board, level selection, level 1 (its load starts 1 s after the pick),
  // vehicle, play, pause, back to the menu (a load from the gameplay scene), and on past the
  // story board to level selection.
  // Each click lands on the scene the one before it loaded.
  std::ofstream(script) << R"({"events": [
    {"frame": 5, "click": "canvas/playButton"},
    {"frame": 10, "click": "dialogs/storyBoard/storyBoardSkip"},
    {"frame": 30, "click": "canvas/LevelScroll/LevelStrip/Level1"},
    {"frame": 160, "click": "canvas/playButton"},
    {"frame": 260, "click": "hud/pauseButton"},
    {"frame": 270, "click": "panels/pausePanel/pauseMenuButton"},
    {"frame": 340, "click": "canvas/playButton"},
    {"frame": 345, "click": "dialogs/storyBoard/storyBoardSkip"}]})";
  // The loader's test hook: every background load waits a random 0..250 ms first, so two
  // runs never get the same timing from the machine.
  setenv("DOWNTOWN_SLOW_LOADS_MS", "250", 1);
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> logs;
  for (int run = 0; run < 2; ++run) {
    TempDir data;
    const RunResult r = RunDowntown({"--headless", "--scene", "1", "--frames", "400", "--data-dir",
                                     data.Path().string(), "--script", script.string()},
                                    scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    runs.push_back(SceneLines(r.out));
    logs.push_back(ReadWhole(data.Path() / "last-run.log"));
  }
  unsetenv("DOWNTOWN_SLOW_LOADS_MS");

  ASSERT_EQ(runs[0].size(), 6u) << "every click found its button: "
                                << ::testing::PrintToString(runs[0]);
  const char* scenes[] = {"scene 1 ", "scene 2 ", "scene 3 ", "scene 4 ", "scene 1 ", "scene 2 "};
  for (std::size_t i = 0; i < runs[0].size(); ++i)
    EXPECT_EQ(runs[0][i].rfind(scenes[i], 0), 0u) << runs[0][i];
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(logs[0], logs[1]) << "the whole log, debug lines too, replays";
  EXPECT_EQ(logs[0].find("UI click"), std::string::npos) << logs[0];
}

// What a run records (--record) plays back (--script) as the same road; a recording that
// cannot be written fails the run.
TEST(ReplayTest, ARecordedRunReplaysAndAnUnwritableRecordingFailsTheRun) {
  TempDir scratch;
  const fs::path script = scratch.Path() / "road.json", recorded = scratch.Path() / "rec.json";
  std::ofstream(script) << R"({"events": [
    {"frame": 5, "click": "canvas/playButton"},
    {"frame": 10, "click": "dialogs/storyBoard/storyBoardSkip"},
    {"frame": 30, "click": "canvas/LevelScroll/LevelStrip/Level1"}]})";
  auto run = [&](const fs::path& input, const fs::path& record) {
    TempDir data;
    std::vector<std::string> args = {"--headless",         "--scene",  "1",
                                     "--frames",           "200",      "--data-dir",
                                     data.Path().string(), "--script", input.string()};
    if (!record.empty()) args.insert(args.end(), {"--record", record.string()});
    return RunDowntown(args, scratch.Path());
  };
  const RunResult first = run(script, recorded);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const RunResult replay = run(recorded, {});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  ASSERT_EQ(SceneLines(first.out).size(), 3u) << first.out;
  EXPECT_EQ(SceneLines(replay.out), SceneLines(first.out));

  const RunResult unwritable = run(script, scratch.Path());  // a directory
  EXPECT_NE(unwritable.exitCode, 0);
  EXPECT_EQ(unwritable.ErrorLines(), 1) << unwritable.err;
}

}  // namespace
}  // namespace dt::test
