// `--pilot`: the game plays itself, a level asked for or the whole game from its first
// screen, headless as in a window, and leaves the player's saved progress alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hardening/RunDowntown.h"

namespace {

namespace fs = std::filesystem;

class PilotRunTest : public ::testing::Test {
 protected:
  PilotRunTest() {
    fs::remove_all(scratch);
    fs::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
  }
  ~PilotRunTest() override {
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(scratch);
  }
  const fs::path scratch = fs::temp_directory_path() / ("dt-pilot-" + std::to_string(::getpid()));
  const fs::path home = scratch / "data";
};

// The levels whose route the pilot follows: the car at the stand (2), the bike (7), the van,
// the take-over and the parking zone (8).
TEST_F(PilotRunTest, PlaysALevelToItsWinAndSavesNothing) {
  for (const char* level : {"2", "7", "8"}) {
    SCOPED_TRACE(std::string("level ") + level);
    const dt::test::RunResult r =
        dt::test::RunDowntown({"--pilot", "--level", level, "--headless"}, scratch);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("saved progress is not touched"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("pilot: level ") + level + " won"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("pilot: the level is won"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(home)) << "the player's data directory stays untouched";
}

// From the first screen of a new install: consent, the menu and its story, the level and
// vehicle selection, level 1 won, Next, and level 2 under way when the frames run out.
TEST_F(PilotRunTest, PlaysTheGameFromItsFirstScreen) {
  const dt::test::RunResult r =
      dt::test::RunDowntown({"--pilot", "--headless", "--frames", "9000"}, scratch);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* scene : {"mainmenu", "levelselect", "vehicleselect", "gameplay"})
    EXPECT_NE(r.out.find(std::string("loaded: ") + scene), std::string::npos) << scene;
  EXPECT_NE(r.out.find("pilot: level 1 won"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Level 2: "), std::string::npos) << "Next started level 2";
}

TEST_F(PilotRunTest, RefusesAScriptBesideIt) {
  const dt::test::RunResult r =
      dt::test::RunDowntown({"--pilot", "--script", "x.txt", "--headless"}, scratch);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--pilot and --script both play the game"), std::string::npos) << r.err;
}

}  // namespace
