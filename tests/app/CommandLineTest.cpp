/*
 * Checks how arguments become the fields of a CommandLine, and how a bad one becomes a single
 * message. Most tests hand Parse an argument list in-process and look at the fields or at the
 * error string; the one for help and version runs the program itself and compares its exit code
 * and output streams. The table from CommandLine::Options() ties the rest together: its entries
 * must parse and must appear in the printed help, and the README must carry the text generated for
 * it. The README and CMakeLists.txt are read from the source tree through DOWNTOWN_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/CommandLine.h"
#include "app/WindowedRun.h"
#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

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
  // A fresh object is needed here, since cl has been given the option.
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
  // The rows sit just outside the limits where there are some: 0 and 11 for a level from 1 to 10.
  // A missing value and an empty one are different cases: a bare --frames "needs a value", while
  // --frames= has an empty value that is not a number.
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
      {{"--frames="}, "--frames expects a whole number from 0 to 1000000000, got ''"},
      {{"--data-dir="}, "--data-dir needs a directory"},
      {{"--headless=yes"}, "--headless takes no value, got 'yes'"},
      {{"--pilot", "--script", "s.json"}, "--pilot and --script both play the game"},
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
    // The message is searched for, not compared whole, so a row may give just its beginning and
    // leave out the range or the quoted value.
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// A value reaches the console as a refused link does: one line of printable text, cut.
TEST(CommandLineTest, ValuesInMessagesAreEscapedAndCut) {
  // Far over the limit: the message keeps the first 200 bytes and then states the full length,
  // 5000.
  const std::string longValue(5000, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Control bytes and bytes outside ASCII come out as \x and two hex digits, one byte at a time:
  // the accented letter is two bytes in UTF-8 and gives \xc3\xa9. An unknown option's name is
  // treated like a value.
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
    // Checked over the whole message: a raw newline would split it into two lines, and a raw
    // escape byte could drive the terminal.
    EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  }
}

// A value after '=' is the same value as the next argument, '=' inside it and all.
TEST(CommandLineTest, AnEqualsSignJoinsAnOptionToItsValue) {
  // The same arguments in both spellings, parsed into two objects that must agree.
  CommandLine joined, apart;
  std::string err;
  // Only the first equals sign separates, so --data-root=/opt/a=b gives /opt/a=b. --screenshot=
  // has an empty value, which this option accepts, and it must not take --headless as its value
  // instead.
  ASSERT_TRUE(joined.Parse({"--level=4", "--window=800x600", "--data-root=/opt/a=b", "--seed=9",
                            "--screenshot=", "--headless"},
                           &err))
      << err;
  ASSERT_TRUE(apart.Parse({"--level", "4", "--window", "800x600", "--data-root", "/opt/a=b",
                           "--seed", "9", "--screenshot", "", "--headless"},
                          &err))
      << err;
  EXPECT_EQ(joined.level, 4);
  EXPECT_EQ(joined.level, apart.level);
  EXPECT_EQ(joined.windowWidth, apart.windowWidth);
  EXPECT_EQ(joined.windowHeight, 600);
  EXPECT_EQ(joined.dataRoot, "/opt/a=b");
  EXPECT_EQ(joined.dataRoot, apart.dataRoot);
  EXPECT_EQ(*joined.seed, *apart.seed);
  EXPECT_TRUE(joined.headless);
  // The joined form does not eat the next argument.
  ASSERT_TRUE(joined.Parse({"--frames=3", "--verbose"}, &err)) << err;
  EXPECT_EQ(joined.frames, 3);
  EXPECT_TRUE(joined.verbose);
}

TEST(CommandLineTest, AnUnknownOptionNamesTheNearestKnownOne) {
  // A guess may come from a small slip, from missing dashes, or from the start of exactly one
  // option: --head fits only --headless, while --data begins both --data-dir and --data-root. For
  // --sede=4 the message quotes the whole argument, but the guess is made for the name before the
  // equals sign.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--levle", "3"}, "unknown option '--levle'; did you mean --level?"},
      {{"-level", "3"}, "unknown option '-level'; did you mean --level?"},
      {{"--fulscreen"}, "unknown option '--fulscreen'; did you mean --fullscreen?"},
      {{"--head"}, "unknown option '--head'; did you mean --headless?"},
      {{"--sede=4"}, "unknown option '--sede=4'; did you mean --seed?"},
      {{"--versoin"}, "did you mean --version?"},
      // Too far from every option, or the start of two: no guess.
      {{"--wat"}, "unknown option '--wat'"},
      {{"--data", "x"}, "unknown option '--data'"},
      {{"level"}, "unknown option 'level'; did you mean --level?"},
      {{"frames.json"}, "unknown option 'frames.json'"},
  };
  for (const auto& [args, message] : cases) {
    CommandLine cl;
    std::string err;
    EXPECT_FALSE(cl.Parse(args, &err));
    EXPECT_NE(err.find(message), std::string::npos) << err;
    // The search above would also pass if a guess followed the expected text, so rows without one
    // need this second check.
    if (std::string(message).find("did you mean") == std::string::npos) {
      EXPECT_EQ(err.find("did you mean"), std::string::npos) << err;
    }
  }
}

// Every option of the table that --help and the man page print is one the parser takes.
TEST(CommandLineTest, EveryDocumentedOptionParses) {
  // One valid value for each placeholder the table uses. An option with a new placeholder needs an
  // entry here, or the test stops at the lookup below.
  const std::map<std::string, std::string> sample = {
      {"N", "3"},    {"F", "5"},       {"S", "7"},        {"DIR", "/tmp/d"},
      {"FILE", "f"}, {"WxH", "64x48"}, {"PERCENT", "50"},
  };
  // Guards against a table that has lost entries, since the loop below would pass on an empty one.
  ASSERT_GE(CommandLine::Options().size(), 18u);
  for (const CommandLine::Option& o : CommandLine::Options()) {
    std::vector<std::string> args = {o.name};
    // A null value marks an option that takes none, and it is then parsed alone.
    if (o.value) {
      ASSERT_TRUE(sample.contains(o.value)) << o.name << " " << o.value;
      args.push_back(sample.at(o.value));
    }
    // A new object for each option keeps them apart; --pilot and --script, for example, refuse
    // each other when given together.
    CommandLine cl;
    std::string err;
    EXPECT_TRUE(cl.Parse(args, &err)) << o.name << ": " << err;
    EXPECT_NE(std::string(o.meaning), "") << o.name;
  }
}

// Takes the version out of the project line of CMakeLists.txt: the run of digits and dots right
// after the key, so that "VERSION 1.2.3 LANGUAGES" would give 1.2.3. Returns an empty string if
// the line is not found in that exact form.
std::string ProjectVersion() {
  const std::string cmake = test::ReadWhole(std::string(DOWNTOWN_SOURCE_DIR) + "/CMakeLists.txt");
  const std::string key = "project(downtown VERSION ";
  const std::size_t at = cmake.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  const std::size_t to = cmake.find_first_not_of("0123456789.", from);
  // substr wants a length, hence the end minus the start; if nothing follows the number, the rest
  // of the text is taken.
  return cmake.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// What the installed binary prints for --help and --version, to stdout, and exits 0.
TEST(CommandLineTest, HelpListsEveryOptionAndVersionIsTheProjects) {
  test::TempDir scratch;
  const test::RunResult help = test::RunDowntown({"--help"}, scratch.Path());
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out, CommandLine::Help());
  for (const CommandLine::Option& o : CommandLine::Options()) {
    // The newline and two spaces tie the match to the start of a table row, so an option merely
    // mentioned in another's text does not count.
    std::string head = std::string("\n  ") + o.name;
    if (o.value) head += std::string(" ") + o.value;
    EXPECT_NE(help.out.find(head), std::string::npos) << o.name;
    // The meaning's first words, without the Markdown.
    std::string start(o.meaning, 0, 20);
    // Backticks are removed after the cut to 20 characters, so the text searched for may be a
    // little shorter than that.
    std::erase(start, '`');
    EXPECT_NE(help.out.find(start), std::string::npos) << o.name;
  }
  EXPECT_EQ(help.out.find('`'), std::string::npos);
  // Measures each line without its newline: one that starts at 0 and ends at 60 is 60 long, and
  // the next starts at 61. A last line with no newline is measured up to the end of the text.
  for (std::size_t at = 0, next; at < help.out.size(); at = next + 1) {
    next = help.out.find('\n', at);
    if (next == std::string::npos) next = help.out.size();
    EXPECT_LE(next - at, 90u) << help.out.substr(at, next - at);
  }

  const std::string version = ProjectVersion();
  // Without this, a project line that could not be read would show up below as a wrong version.
  ASSERT_NE(version, "");
  const test::RunResult v = test::RunDowntown({"--version"}, scratch.Path());
  EXPECT_EQ(v.exitCode, 0) << v.err;
  EXPECT_EQ(v.out, "downtown " + version + "\n");

  const test::RunResult bad = test::RunDowntown({"--levle", "2"}, scratch.Path());
  // A bad argument exits with 2, and the message goes to stderr with the usage text directly after
  // it.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("downtown: unknown option '--levle'; did you mean --level?\n" +
                         CommandLine::Usage()),
            std::string::npos)
      << bad.err;
}

// The README shows the same synopsis and table as --help; `optiondoc readme` prints them.
TEST(CommandLineTest, TheReadmeShowsTheOptionTable) {
  const std::string readme = test::ReadWhole(std::string(DOWNTOWN_SOURCE_DIR) + "/README.md");
  // With the fences included in the search, the synopsis has to fill its code block exactly, with
  // no extra line before or after it.
  EXPECT_NE(readme.find("```\n" + CommandLine::Usage() + "```\n"), std::string::npos)
      << CommandLine::Usage();
  EXPECT_NE(readme.find(CommandLine::MarkdownTable()), std::string::npos)
      << CommandLine::MarkdownTable();
}

// Only a played run stands still without focus: a timed run, a benchmark or a screenshot
// would otherwise wait for ever in a window nobody looks at.
TEST(CommandLineTest, OnlyAPlayedRunWaitsForFocus) {
  // Giving --frames at all makes a run timed, even with 0, so it is the option's presence that
  // counts and not its value. Choosing a level does not stop a run from being a played one.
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
    // The first row has no arguments, so args[0] may be read only after the check for empty.
    EXPECT_EQ(WaitsForFocus(cl), waits) << (args.empty() ? "" : args[0]);
  }
}

}  // namespace
}  // namespace dt
