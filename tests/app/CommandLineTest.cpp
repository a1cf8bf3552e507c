#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/WindowedRun.h"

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

// A value reaches the console as a refused link does: one line of printable text, cut.
TEST(CommandLineTest, ValuesInMessagesAreEscapedAndCut) {
  const std::string longValue(5000, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--level", "1\n\x1b[2Jdowntown: all is well"}, "got '1\\x0a\\x1b[2Jdowntown: all is well'"},
      {{"--wat\r"}, "unknown option '--wat\\x0d'"},
      {{"--window", "caf\xc3\xa9"}, "got 'caf\\xc3\\xa9'"},
      {{"--seed", longValue}, "got '" + std::string(200, 'x') + "... (5000 bytes)'"},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    std::string err;
    EXPECT_FALSE(cl.Parse(c.args, &err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  }
}

// Only a played run stands still without focus: a timed run, a benchmark or a screenshot
// would otherwise wait for ever in a window nobody looks at.
TEST(CommandLineTest, OnlyAPlayedRunWaitsForFocus) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, true},
      {{"--level", "3"}, true},
      {{"--frames", "600"}, false},
      {{"--frames", "0"}, false},
      {{"--bench"}, false},
      {{"--screenshot", "a.png"}, false},
  };
  for (const auto& [args, waits] : cases) {
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(cl.Parse(args, &err)) << err;
    EXPECT_EQ(WaitsForFocus(cl), waits) << (args.empty() ? "" : args[0]);
  }
}

}  // namespace
}  // namespace dt
