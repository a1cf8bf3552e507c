// The headless demo: a plain start on a machine without a display plays the demo level
// with the level pilot and leaves the player's saved progress alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "hardening/RunDowntown.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the scope, then puts it back.
class EnvOverride {
 public:
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DemoTest, APlainStartWithoutADisplayPlaysTheDemoLevelAndSavesNothing) {
  const fs::path scratch = fs::temp_directory_path() / ("dt-demo-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  const fs::path home = scratch / "data", tmp = scratch / "tmp";
  fs::create_directories(home);
  fs::create_directories(tmp);
  dt::test::RunResult r;
  {
    EnvOverride display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
        driver("SDL_VIDEODRIVER", std::nullopt), data("XDG_DATA_HOME", home.string()),
        temp("TMPDIR", tmp.string());
    r = dt::test::RunDowntown({}, scratch);
  }
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("playing the demo, level 5"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Level 5: "), std::string::npos) << "the level's objective line";
  EXPECT_NE(r.out.find("demo: level 5 won"), std::string::npos) << "the pilot wins the level";
  EXPECT_EQ(r.out.find("target: playerController"), std::string::npos)
      << "the enemies' developer lines stay in the debug log";
  const std::string coins = "demo: coins 0 -> ";
  const std::size_t at = r.out.find(coins);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_GE(std::atoi(r.out.c_str() + at + coins.size()), 1000) << "the reward is paid";
  EXPECT_TRUE(fs::is_empty(home)) << "the player's data directory stays untouched";
  EXPECT_TRUE(fs::is_empty(tmp)) << "the demo's private directory is removed";
  fs::remove_all(scratch);
}

// A display that is set but cannot be reached would leave the game running where nobody
// sees it: a plain start plays the demo, and a level asked for plays headless and ends.
TEST(DemoTest, AnUnreachableDisplayIsTreatedAsNone) {
  const fs::path scratch = fs::temp_directory_path() / ("dt-demo-x-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / "data");
  EnvOverride display("DISPLAY", ":987"), wayland("WAYLAND_DISPLAY", std::nullopt),
      driver("SDL_VIDEODRIVER", std::nullopt), data("XDG_DATA_HOME", (scratch / "data").string());
  dt::test::RunResult plain = dt::test::RunDowntown({}, scratch);
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("the display cannot be reached"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("demo: level 5 won"), std::string::npos) << plain.out;
  dt::test::RunResult level = dt::test::RunDowntown({"--level", "2"}, scratch);
  EXPECT_EQ(level.exitCode, 0) << level.err;
  EXPECT_NE(level.out.find("running headless"), std::string::npos) << level.out;
  EXPECT_NE(level.out.find("ran 600 frames"), std::string::npos) << level.out;
  fs::remove_all(scratch);
}

}  // namespace
