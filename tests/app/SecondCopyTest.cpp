// Two copies of the game on one data directory would overwrite each other's progress: the
// second one stops at once and names the directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hardening/RunDowntown.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

TEST(SecondCopyTest, ASecondCopyOnTheSameDataDirectoryStopsAndNamesIt) {
  TempDir scratch;
  const fs::path data = scratch.Path() / "data";
  fs::create_directories(scratch.Path() / "second");

  // The first copy plays on (headless, in the main menu) until it is stopped.
  std::vector<std::string> args = {DOWNTOWN_BIN, "--headless", "--scene",    "1",
                                   "--frames",   "1000000000", "--data-dir", data.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t first = 0;
  ASSERT_EQ(posix_spawn(&first, DOWNTOWN_BIN, &quiet, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);

  // It holds the lock once its process id is in the lock file.
  const fs::path lockFile = data / DataDirectory::kLockFileName;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ReadWhole(lockFile) != std::to_string(first) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool locked = ReadWhole(lockFile) == std::to_string(first);

  const RunResult second =
      RunDowntown({"--headless", "--scene", "1", "--frames", "3", "--data-dir", data.string()},
                  scratch.Path() / "second");
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);

  ASSERT_TRUE(locked) << "the first copy never took the data directory";
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("The data directory " + data.string() + " is in use"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(second.ErrorLines(), 1) << second.err;
  EXPECT_EQ(second.out.find("scene 1 loaded"), std::string::npos) << "the second copy played";

  // Once the first copy is gone the directory is free again.
  const RunResult third =
      RunDowntown({"--headless", "--scene", "1", "--frames", "3", "--data-dir", data.string()},
                  scratch.Path() / "second");
  EXPECT_EQ(third.exitCode, 0) << third.err;
}

}  // namespace
}  // namespace dt::test
