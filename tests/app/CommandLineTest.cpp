/*
 * Checks how command-line words become typed options and how bad input is refused. Parse gets the
 * arguments without the program name, fills the fields of the CommandLine and returns true, or
 * returns false and writes a message to the string passed in. Each case uses a fresh CommandLine,
 * so no earlier value can carry over.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace dt {
namespace {

TEST(CommandLineTest, ParsesEveryOption) {
  CommandLine cl;
  std::string err;
  ASSERT_TRUE(cl.Parse({"--headless", "--scene",     "4",          "--frames",       "300",
                        "--seed",     "7",           "--data-dir", "/tmp/x",         "--level",
                        "3",          "--script",    "s.json",     "--verbose",      "--window",
                        "1920x1080",  "--data-root", "/opt/dt",    "--render-scale", "50"},
                       &err))
      << err;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.scene, 4);
  EXPECT_EQ(cl.frames, 300);
  // The seed is held so that it can be absent, hence the dereference.
  EXPECT_EQ(*cl.seed, 7u);
  EXPECT_EQ(cl.dataDir, "/tmp/x");
  EXPECT_EQ(cl.dataRoot, "/opt/dt");
  EXPECT_EQ(cl.level, 3);
  EXPECT_EQ(cl.script, "s.json");
  EXPECT_TRUE(cl.verbose);
  EXPECT_FALSE(CommandLine().verbose) << "the debug log stays off the console by default";
  EXPECT_EQ(cl.windowWidth, 1920);
  EXPECT_EQ(cl.windowHeight, 1080);
  EXPECT_EQ(cl.renderScalePercent, 50);
}

// Messages are matched as a part of the text, so most cases leave out the closing "got" piece. The
// values 0 and 11 lie just outside the range 1 to 10, "12abc" shows that trailing letters spoil a
// number, and an empty path counts as no path.
TEST(CommandLineTest, BadArgumentsGiveOneClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--level", "11"}, "--level expects a whole number from 1 to 10, got '11'"},
      {{"--level", "0"}, "--level expects a whole number from 1 to 10"},
      {{"--scene", "x"}, "--scene expects a whole number"},
      {{"--frames", "-1"}, "--frames expects a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--render-scale", "10"}, "--render-scale expects a whole number from 25 to 100"},
      {{"--data-dir", ""}, "--data-dir needs a directory"},
      {{"--script", ""}, "--script needs a file"},
      {{"--record", ""}, "--record needs a file"},
      {{"--data-root", ""}, "--data-root needs a directory"},
      {{"--wat"}, "unknown option '--wat'"},
      {{"--seed", "12abc"}, "--seed expects a whole number"},
      {{"--window", "1280"}, "--window expects WIDTHxHEIGHT, each from 1 to 16384, got '1280'"},
      {{"--window", "0x720"}, "--window expects WIDTHxHEIGHT"},
      {{"--window", "1280x-5"}, "--window expects WIDTHxHEIGHT"},
      {{"--window"}, "--window needs a value"},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    std::string err;
    EXPECT_FALSE(cl.Parse(c.args, &err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace dt
