// The levels played by hand: each script in tests/content/hand_played/ was written by a
// person playing the level from a new install (walk, aim, fire, drive, the briefing's Go),
// not by the level pilot. The real binary plays it headless on a fresh data directory and
// must win the level, as it did when it was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hardening/RunDowntown.h"

namespace {

namespace fs = std::filesystem;

// Long enough for every script to end and the win to be announced.
constexpr const char* kFrames = "15000";

class HandPlayedLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(HandPlayedLevelTest, WinsItsLevelFromANewInstall) {
  const int level = GetParam();
  const fs::path script = fs::path(DOWNTOWN_TEST_DATA).parent_path() / "content" / "hand_played" /
                          ("level" + std::to_string(level) + ".script");
  if (!fs::exists(script)) GTEST_SKIP() << "no hand-played script for level " << level << " yet";
  const fs::path scratch = fs::temp_directory_path() /
                           ("dt-hand-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "data");
  const dt::test::RunResult r = dt::test::RunDowntown(
      {"--headless", "--level", std::to_string(level), "--script", script.string(), "--data-dir",
       (scratch / "data").string(), "--frames", kFrames},
      scratch);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Level " + std::to_string(level) + " won"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Level " + std::to_string(level) + " lost"), std::string::npos) << r.out;
  fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Levels, HandPlayedLevelTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
