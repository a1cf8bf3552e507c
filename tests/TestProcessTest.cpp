// ctest runs many test processes at once: each one's temporary files and default data
// directory lie in a scratch directory of its own (tests/main.cpp), gone when it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

fs::path Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? fs::path(v) : fs::path();
}

// Also what the test below runs in processes of its own: it prints where it keeps its files.
TEST(TestProcess, KeepsItsFilesInItsOwnScratch) {
  const fs::path tmp = Env("TMPDIR"), data = Env("XDG_DATA_HOME");
  ASSERT_FALSE(tmp.empty());
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(tmp.parent_path(), data.parent_path());
  EXPECT_TRUE(fs::is_directory(tmp));
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(fs::temp_directory_path(), tmp);
  std::printf("scratch %s %s\n", tmp.c_str(), data.c_str());
}

TEST(TestProcess, EachHasAScratchOfItsOwnRemovedWhenItEnds) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path mine = Env("TMPDIR").parent_path();
  fs::path seen[2][2];
  for (int run = 0; run < 2; ++run) {
    const fs::path out = fs::temp_directory_path() / ("run" + std::to_string(run));
    fs::create_directories(out);
    const RunResult r =
        RunProgram(exe.string(), {"--gtest_filter=TestProcess.KeepsItsFilesInItsOwnScratch"}, out);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::istringstream lines(r.out);
    for (std::string word; lines >> word;)
      if (word == "scratch") lines >> seen[run][0] >> seen[run][1];
    ASSERT_FALSE(seen[run][0].empty()) << r.out;
    EXPECT_FALSE(fs::exists(seen[run][0].parent_path())) << "left behind";
    EXPECT_NE(seen[run][0].parent_path(), mine);
  }
  EXPECT_NE(seen[0][0], seen[1][0]);
  EXPECT_NE(seen[0][1], seen[1][1]);
}

// A test's directory may hold links into the shipped data; clearing it up leaves their
// targets as they were.
TEST(TestProcess, ClearingUpADirectoryLeavesWhatItsLinksPointAtAlone) {
  const TempDir outside;
  const fs::path target = outside.Path() / "shipped.json";
  { std::ofstream(target) << "{}"; }
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  const fs::perms before = fs::status(target).permissions();
  {
    const TempDir test;
    fs::create_directories(test.Path() / "data");
    fs::create_symlink(target, test.Path() / "data" / "shipped.json");
  }
  EXPECT_EQ(fs::status(target).permissions(), before);
}

}  // namespace
}  // namespace dt::test
