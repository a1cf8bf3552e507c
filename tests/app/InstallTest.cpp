// The game finds its data from where the executable lies: installed under a prefix it
// runs, moved away from its data it says where it looked, and --data-root names the data
// outright.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

// One scratch directory serves three stages: a cmake install whose game is run in place, a copy of
// the built binary run with no data near it, and that same copy run with the data root given by
// argument. The last stage leans on the first, because the installed tree supplies the valid root
// and its executable serves as a path that exists but is no directory. The game runs share one
// save directory.
TEST(InstallTest, TheInstalledGameRunsAndAMovedOneNamesTheDataItMisses) {
  TempDir scratch;
  const fs::path prefix = scratch.Path() / "prefix";
  // The install step only copies what the build directory already holds, so the game must have
  // been built before.
  const RunResult install = RunProgram(
      "cmake", {"--install", DOWNTOWN_BUILD_DIR, "--prefix", prefix.string()}, scratch.Path());
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  const fs::path installed = prefix / "bin" / "downtown";
  const fs::path installedData = prefix / "share" / "downtown";
  ASSERT_TRUE(fs::is_regular_file(installed));
  ASSERT_TRUE(fs::is_regular_file(installedData / "scenes" / "build.json"));

  const std::string dataDir = (scratch.Path() / "saves").string();
  const RunResult run = RunProgram(
      installed.string(), {"--headless", "--frames", "5", "--data-dir", dataDir}, scratch.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("ran 5 frames"), std::string::npos) << run.out;

  // The bare binary, away from any data.
  const fs::path moved = scratch.Path() / "moved" / "downtown";
  // copy_file does not create missing parent directories.
  fs::create_directories(moved.parent_path());
  fs::copy_file(DOWNTOWN_BIN, moved);
  const RunResult lost = RunProgram(
      moved.string(), {"--headless", "--frames", "5", "--data-dir", dataDir}, scratch.Path());
  EXPECT_EQ(lost.exitCode, 1);
  EXPECT_NE(lost.err.find("Cannot find the game's data: neither " +
                          (moved.parent_path() / "data").string()),
            std::string::npos)
      << lost.err;
  EXPECT_NE(lost.err.find("--data-root"), std::string::npos) << lost.err;
  EXPECT_EQ(lost.ErrorLines(), 1) << lost.err;

  struct Case {
    fs::path root;
    int exitCode;
    std::string message;
  };
  // A real data directory, a path that does not exist and a regular file; an empty message marks
  // the row that must succeed.
  const Case cases[] = {
      {installedData, 0, ""},
      {scratch.Path() / "nowhere", 1, "does not exist"},
      {installed, 1, "is not a directory"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunProgram(
        moved.string(),
        {"--headless", "--frames", "5", "--data-dir", dataDir, "--data-root", c.root.string()},
        scratch.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.root << r.err;
    if (!c.message.empty()) {
      // For the second row the text sought is "The data root", the scratch path with /nowhere,
      // then "does not exist".
      EXPECT_NE(r.err.find("The data root " + c.root.string() + " " + c.message), std::string::npos)
          << r.err;
      EXPECT_EQ(r.ErrorLines(), 1) << r.err;
    }
  }
}

}  // namespace
}  // namespace dt::test
