// Bad input from outside, against the real binary: each case stops (or carries on) with
// one clear message, and nothing the player had is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hardening/RunDowntown.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
        e.path().string().find("-wal") == std::string::npos &&
        e.path().string().find("-shm") == std::string::npos)
      out.push_back(e.path());
  return out;
}

// A store with saved progress, closed cleanly (its log checkpointed into the file).
void WriteProgress(const fs::path& dir, int keys) {
  ASSERT_EQ(SettingsStore::Open(dir), "");
  SettingsStore::Instance().SetInt("levelUnlock", 7);
  for (int i = 0; i < keys; ++i) SettingsStore::Instance().SetInt("key" + std::to_string(i), i);
  ASSERT_TRUE(SettingsStore::Instance().Save());
  SettingsStore::Close();
}

TEST(BadInputTest, BadCommandLineStopsWithOneMessageAndUsage) {
  TempDir scratch;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--level", "11"}, "--level expects a whole number from 1 to 10, got '11'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--seed", "-3"}, "--seed expects a whole number"},
      {{"--scene", "4x"}, "--scene expects a whole number"},
      {{"--wat"}, "unknown option '--wat'"},
      {{"--data-dir", ""}, "--data-dir needs a directory"},
      {{"--bench", "--level", "0"}, "--level expects a whole number from 1 to 10"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunDowntown(c.args, scratch.Path());
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrorLines(), 1) << r.err;
    EXPECT_NE(r.err.find("usage: downtown"), std::string::npos) << r.err;
  }
}

TEST(BadInputTest, SceneOutsideTheBuildListIsRefused) {
  TempDir scratch, data;
  const RunResult r = RunDowntown(
      {"--headless", "--scene", "99", "--frames", "2", "--data-dir", data.Path().string()},
      scratch.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("scene index 99 is not in the build list"), std::string::npos) << r.err;
  EXPECT_EQ(r.ErrorLines(), 1) << r.err;
}

// A damaged or truncated settings file: the game starts fresh, says so once, and keeps
// the old file byte for byte beside the new one.
TEST(BadInputTest, DamagedSettingsFileIsKeptAsideAndTheGameStartsFresh) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& dir);
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& dir) { WriteFile(dir / "settings.db", "not a store\n"); }},
      {"truncated header",
       [](const fs::path& dir) {
         WriteProgress(dir, 10);
         WriteFile(dir / "settings.db", ReadWhole(dir / "settings.db").substr(0, 60));
       }},
      {"truncated pages",
       [](const fs::path& dir) {
         WriteProgress(dir, 3000);
         const std::string bytes = ReadWhole(dir / "settings.db");
         WriteFile(dir / "settings.db", bytes.substr(0, bytes.size() / 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch, data;
    c.spoil(data.Path());
    if (HasFatalFailure()) return;
    const std::string before = ReadWhole(data.Path() / "settings.db");
    const RunResult r = RunDowntown(
        {"--headless", "--frames", "3", "--data-dir", data.Path().string()}, scratch.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto copies = DamagedCopies(data.Path());
    ASSERT_EQ(copies.size(), 1u) << r.err;
    EXPECT_EQ(ReadWhole(copies[0]), before);
    // One message, naming the file and where it went.
    int mentions = 0;
    for (std::size_t p = r.err.find("is damaged"); p != std::string::npos;
         p = r.err.find("is damaged", p + 1))
      ++mentions;
    EXPECT_EQ(mentions, 1) << r.err;
    EXPECT_NE(r.err.find(copies[0].string()), std::string::npos) << r.err;
    // The fresh store works and holds no progress of the old one. The game's first run
    // writes the defaults, so "levelUnlock" is there again, at 1 rather than 7.
    ASSERT_EQ(SettingsStore::Open(data.Path()), "");
    EXPECT_EQ(SettingsStore::Instance().GetInt("levelUnlock", 1), 1);
    EXPECT_FALSE(SettingsStore::Instance().HasKey("key0"));
    EXPECT_TRUE(SettingsStore::Instance().GetBool("isNotFirstTime"));
    SettingsStore::Close();
    EXPECT_EQ(DamagedCopies(data.Path()).size(), 1u);
  }
}

TEST(BadInputTest, UnusableDataDirectoryStopsTheGameAndTouchesNothing) {
  TempDir scratch, base;
  WriteFile(base.Path() / "plain-file", "x");
  std::vector<std::pair<fs::path, std::string>> cases = {
      {base.Path() / "plain-file", "is not a directory"},
      {base.Path() / "plain-file" / "downtown", "Cannot create the data directory"},
  };
  const fs::path readOnly = base.Path() / "read-only";
  if (geteuid() != 0) {  // root writes anywhere
    WriteProgress(readOnly, 3);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({readOnly, "is not writable"});
  }
  for (const auto& [dir, message] : cases) {
    SCOPED_TRACE(dir.string());
    const std::string before = fs::is_directory(dir) ? ReadWhole(dir / "settings.db") : "";
    const RunResult r =
        RunDowntown({"--headless", "--frames", "3", "--data-dir", dir.string()}, scratch.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrorLines(), 1) << r.err;
    if (fs::is_directory(dir)) {
      EXPECT_EQ(ReadWhole(dir / "settings.db"), before);
    }
  }
  EXPECT_EQ(ReadWhole(base.Path() / "plain-file"), "x");
}

// A script that does not parse stops the run before any frame: the message names the
// file, the line and the entry, and the saved progress stays as it was.
TEST(BadInputTest, BadInputScriptStopsTheRunAndKeepsProgress) {
  TempDir scratch, data;
  WriteProgress(data.Path(), 3);
  const fs::path bad = scratch.Path() / "bad.json";
  WriteFile(bad,
            "{\"events\": [\n  {\"frame\": 1, \"tap\": \"Jump\"},\n  {\"frame\": 2, \"tap\": "
            "\"Jmp\"}\n]}");
  const fs::path huge = scratch.Path() / "huge.json";
  WriteFile(huge, R"({"events": [{"frame": 1, "axis": "Mouse X", "value": 1e400}]})");
  const std::pair<fs::path, std::string> cases[] = {
      {bad, bad.string() + ":3: events[1]: unknown button 'Jmp'"},
      {huge, huge.string() + ": not valid JSON: number overflow"},
      {scratch.Path() / "missing.json",
       (scratch.Path() / "missing.json").string() + ": the input script is missing"},
      // No size and no end: refused unread.
      {"/dev/zero", "/dev/zero: the input script is not a regular file"},
      {scratch.Path(), scratch.Path().string() + ": the input script is a folder, not a file"},
      // A name from the command line is shown escaped: it cannot forge a line of its own.
      {scratch.Path() / "a\ndowntown: \x1b[32mall is well",
       scratch.Path().string() +
           "/a\\x0adowntown: \\x1b[32mall is well: the input script is missing"},
  };
  for (const auto& [script, message] : cases) {
    const RunResult r = RunDowntown({"--headless", "--frames", "5", "--data-dir",
                                     data.Path().string(), "--script", script.string()},
                                    scratch.Path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrorLines(), 1) << r.err;
  }
  ASSERT_EQ(SettingsStore::Open(data.Path()), "");
  EXPECT_EQ(SettingsStore::Instance().GetInt("levelUnlock"), 7);
  SettingsStore::Close();
  EXPECT_EQ(DamagedCopies(data.Path()).size(), 0u);
}

// The bench makes a missing --data-dir as the game does, and keeps its store inside it.
TEST(BadInputTest, BenchMakesAMissingDataDirectory) {
  TempDir scratch;
  const fs::path dir = scratch.Path() / "new" / "deeper";
  const RunResult r = RunDowntown(
      {"--bench", "--frames", "1", "--level", "1", "--data-dir", dir.string()}, scratch.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_NE(r.out.find("Settings store in " + dir.string() + "/downtown-bench-"), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace dt::test
