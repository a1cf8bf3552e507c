// The console of a run shows the game's own lines; the developer lines of the debug log
// go to the data directory's last-run.log, and to the console as well with --verbose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ConsoleLogTest, DebugLinesGoToTheLogFileAndToTheConsoleOnlyWhenVerbose) {
  TempDir scratch, data;
  const fs::path script = scratch.Path() / "menu.json";
  // An ordinary developer line (the ad service) and an error-level one (a refused click).
  std::ofstream(script) << R"({"events": [{"frame": 5, "click": "canvas/freeCoinsButton"},
                                          {"frame": 6, "click": "canvas/noSuchButton"}]})";
  const fs::path logFile = data.Path() / "last-run.log";
  const std::vector<std::string> args = {"--headless",         "--scene",  "1",
                                         "--frames",           "60",       "--data-dir",
                                         data.Path().string(), "--script", script.string()};
  const std::string debugInfo = "ads: rewarded video",
                    debugError = "UI click 'canvas/noSuchButton'";

  const RunResult plain = RunDowntown(args, scratch.Path());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, "scene 1 loaded: mainmenu (frame 0)\nran 60 frames\n");
  EXPECT_EQ(plain.err, "");
  const std::string firstLog = ReadWhole(logFile);
  EXPECT_TRUE(Has(firstLog, debugInfo)) << firstLog;
  EXPECT_TRUE(Has(firstLog, debugError + ": no such object\n")) << firstLog;
  EXPECT_TRUE(Has(firstLog, "scene 1 loaded: mainmenu")) << "the game's own lines too";

  std::vector<std::string> verbose = args;
  verbose.push_back("--verbose");
  const RunResult loud = RunDowntown(verbose, scratch.Path());
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_TRUE(Has(loud.out, debugInfo)) << loud.out;
  EXPECT_TRUE(Has(loud.out, "ran 60 frames")) << loud.out;
  EXPECT_TRUE(Has(loud.err, debugError)) << "errors on stderr: " << loud.err;
  EXPECT_FALSE(Has(loud.out, debugError)) << loud.out;

  // Each run starts the file afresh.
  const RunResult quiet = RunDowntown(
      {"--headless", "--scene", "1", "--frames", "3", "--data-dir", data.Path().string()},
      scratch.Path());
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(ReadWhole(logFile), "scene 1 loaded: mainmenu (frame 0)\nran 3 frames\n");
}

}  // namespace
}  // namespace dt::test
