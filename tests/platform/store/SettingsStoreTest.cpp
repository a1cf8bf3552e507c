/*
 * Checks the settings store against real files in temporary directories, along with the directory
 * lookup and lock it depends on. The store is one process-wide instance, so tests open it on their
 * own directory and close it afterwards; opening again plays the part of a restart and drops what
 * was not saved. Damaged files must be moved aside and replaced, while permission and disk errors
 * must leave the file where it is. Disk faults come from a SQLite file system installed before the
 * store opens and removed after it closes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/FaultyVfs.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"

namespace dt {
namespace {
namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, which lets callers compare
// an absent write-ahead log with "".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, so the
// bytes are written out before the caller goes on.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts one entry per file moved aside. Its -wal and -shm companions are skipped, or a single
// damaged store could look like several. The order is that of the directory walk, which is
// unspecified.
std::vector<fs::path> DamagedFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

// Every test starts with an empty store in its own directory. TearDown closes the store before the
// directory member is destroyed, so no open database outlives its files.
class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  void TearDown() override { SettingsStore::Close(); }

  // A restart: whatever was not saved is gone.
  void Reopen() { ASSERT_EQ(SettingsStore::Open(dir_.Path()), ""); }
  // Asks for the instance at each use, so no test holds a reference across Reopen.
  SettingsStore& Store() { return SettingsStore::Instance(); }
  fs::path File() const { return dir_.Path() / SettingsStore::kFileName; }

  test::TempDir dir_;
};

TEST_F(SettingsStoreTest, WritesReachTheFileOnlyWhenSaved) {
  Store().SetInt("coins", 5);
  Store().SetFloat("reward", 1.5f);
  EXPECT_EQ(Store().GetInt("coins"), 5);
  EXPECT_TRUE(Store().HasPendingChanges());
  // Nothing was saved, so neither key may survive.
  Reopen();
  EXPECT_FALSE(Store().HasKey("coins"));
  EXPECT_FALSE(Store().HasKey("reward"));

  Store().SetInt("coins", 5);
  Store().SetFloat("reward", 1.5f);
  ASSERT_TRUE(Store().Save());
  EXPECT_FALSE(Store().HasPendingChanges());
  Store().SetInt("coins", 6);  // after the save: lost
  Reopen();
  EXPECT_EQ(Store().GetInt("coins"), 5);
  EXPECT_EQ(Store().GetFloat("reward", 0.0f), 1.5f);
  EXPECT_EQ(Store().FilePath(), File());
}

// Saves inside a batch wait for the outermost batch to end, then go in one commit; a batch
// with nothing saved in it writes nothing.
TEST_F(SettingsStoreTest, ABatchHoldsItsSavesUntilTheOutermostEnds) {
  {
    SettingsStore::Batch outer;
    Store().SetInt("unlock", 3);
    // Save reports success inside a batch although nothing is written yet; the pending changes
    // checked below show the commit is still to come.
    EXPECT_TRUE(Store().Save());
    {
      SettingsStore::Batch inner;
      Store().SetInt("coins", 7000);
      EXPECT_TRUE(Store().Save());
    }
    EXPECT_TRUE(Store().HasPendingChanges()) << "the inner batch committed";
  }
  EXPECT_FALSE(Store().HasPendingChanges());
  Reopen();
  EXPECT_EQ(Store().GetInt("unlock"), 3);
  EXPECT_EQ(Store().GetInt("coins"), 7000);
  {
    // Ending a batch commits only if a Save was asked for inside it. Here none was, so the change
    // stays pending.
    SettingsStore::Batch unsaved;
    Store().SetInt("coins", 1);
  }
  EXPECT_TRUE(Store().HasPendingChanges());
}

TEST_F(SettingsStoreTest, EdgeValuesRoundTripExactly) {
  const std::vector<int> ints = {std::numeric_limits<int>::min(), -1, 0, 1,
                                 std::numeric_limits<int>::max()};
  const std::vector<float> floats = {4500.0f,
                                     -0.0f,
                                     0.1f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN()};
  for (std::size_t i = 0; i < ints.size(); ++i) Store().SetInt("i" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i)
    Store().SetFloat("f" + std::to_string(i), floats[i]);
  ASSERT_TRUE(Store().Save());
  Reopen();
  // The default 42 is not among the stored values, so a key that was lost cannot pass as a match.
  for (std::size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(Store().GetInt("i" + std::to_string(i), 42), ints[i]) << i;
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const float got = Store().GetFloat("f" + std::to_string(i), 42.0f);
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      // Compares bits because -0.0f == 0.0f is true and would hide a lost sign. NaN is handled
      // apart, as its exact bits are not required.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
          << i << ": " << got;
    }
  }
}

TEST_F(SettingsStoreTest, KeysAreCaseSensitiveAndCarryTheirType) {
  Store().SetInt("AutoAim", 1);
  Store().SetInt("autoAim", 2);
  Store().SetFloat("totalbucks", 4500.0f);
  ASSERT_TRUE(Store().Save());
  Reopen();
  EXPECT_EQ(Store().GetInt("AutoAim"), 1);
  EXPECT_EQ(Store().GetInt("autoAim"), 2);
  EXPECT_FALSE(Store().HasKey("AUTOAIM"));
  EXPECT_EQ(Store().GetInt("missing"), 0);
  EXPECT_EQ(Store().GetInt("missing", 7), 7);
  EXPECT_EQ(Store().GetFloat("missing", 2.5f), 2.5f);
  // A float reads as missing through the integer read, and the other way round.
  EXPECT_TRUE(Store().HasKey("totalbucks"));
  // The key exists but holds a float, so the caller's default comes back rather than a converted
  // 4500.
  EXPECT_EQ(Store().GetInt("totalbucks", -1), -1);
  EXPECT_EQ(Store().GetFloat("AutoAim", -1.0f), -1.0f);

  Store().SetInt("totalbucks", 3);  // a write of the other type replaces it
  ASSERT_TRUE(Store().Save());
  Reopen();
  EXPECT_EQ(Store().GetInt("totalbucks", -1), 3);
  EXPECT_EQ(Store().GetFloat("totalbucks", -1.0f), -1.0f);
}

TEST_F(SettingsStoreTest, AnyKeyTextIsStoredAsData) {
  // Quotes, SQL text and a parameter mark must be stored as plain key text. The two keys with a
  // nul need explicit lengths (3 + 1 + 6 = 10 and 3 + 1 + 5 = 9), or the string constructor would
  // stop at the nul. They differ only after it, so cutting them there would merge them into "nul",
  // which the last check rules out.
  const std::vector<std::string> keys = {"'",
                                         "a'); DROP TABLE settings; --",
                                         "\"; DELETE FROM settings; --",
                                         "?1",
                                         "with spaces",
                                         "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                                         std::string("nul\0inside", 10),
                                         std::string("nul\0other", 9),
                                         ""};
  for (std::size_t i = 0; i < keys.size(); ++i) Store().SetInt(keys[i], static_cast<int>(i) + 1);
  ASSERT_TRUE(Store().Save());
  Reopen();
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(Store().GetInt(keys[i], -1), static_cast<int>(i) + 1) << i;
  EXPECT_FALSE(Store().HasKey("nul"));
}

TEST_F(SettingsStoreTest, DeleteAllIsPartOfTheNextSave) {
  Store().SetInt("old", 1);
  ASSERT_TRUE(Store().Save());

  // The wipe takes effect at once for reads but reaches the file only with Save, together with the
  // values set after it.
  Store().DeleteAll();
  Store().SetInt("new", 2);
  EXPECT_FALSE(Store().HasKey("old"));
  Reopen();  // crash before saving: the old state stands
  EXPECT_EQ(Store().GetInt("old", -1), 1);
  EXPECT_FALSE(Store().HasKey("new"));

  Store().DeleteAll();
  Store().SetInt("new", 2);
  ASSERT_TRUE(Store().Save());
  Reopen();
  EXPECT_FALSE(Store().HasKey("old"));
  EXPECT_EQ(Store().GetInt("new", -1), 2);

  // Writing back the value a key held before the wipe must still write it.
  Store().DeleteAll();
  // The file already holds new = 2. If this write were skipped as unchanged, the pending wipe
  // would still remove the key.
  Store().SetInt("new", 2);
  ASSERT_TRUE(Store().Save());
  Reopen();
  EXPECT_EQ(Store().GetInt("new", -1), 2);
}

TEST_F(SettingsStoreTest, BooleansReadTrueOnlyForOne) {
  struct Case {
    const char* stored;  // nullptr: missing
    int value;
    bool withTrue, withFalse, plain;
  };
  // The default counts only for a missing key. A stored 2 or -1 is false even with a default of
  // true, and leaving the default out acts like false.
  const Case cases[] = {
      {nullptr, 0, true, false, false},   {"zero", 0, false, false, false},
      {"one", 1, true, true, true},       {"two", 2, false, false, false},
      {"minus", -1, false, false, false},
  };
  for (const auto& c : cases)
    if (c.stored) Store().SetInt(c.stored, c.value);
  for (const auto& c : cases) {
    const char* key = c.stored ? c.stored : "missing";
    EXPECT_EQ(Store().GetBool(key, true), c.withTrue) << key;
    EXPECT_EQ(Store().GetBool(key, false), c.withFalse) << key;
    EXPECT_EQ(Store().GetBool(key), c.plain) << key;
  }
  Store().SetFloat("float", 1.0f);  // exists, but holds no integer 1
  // GetInt would return its default for a float, but here the key's presence rules the default
  // out, so the answer is false despite the default of true.
  EXPECT_FALSE(Store().GetBool("float", true));

  Store().SetBool("yes", true);
  Store().SetBool("no", false);
  EXPECT_EQ(Store().GetInt("yes", -1), 1);
  EXPECT_EQ(Store().GetInt("no", -1), 0);
}

// Each case spoils the settings file in its own way; every one must be moved aside whole,
// logged once with both paths, and replaced by a working fresh store.
struct Damage {
  // Becomes part of the test name, so it must hold only letters and digits, with no spaces.
  const char* name;
  // Gets the path where the settings file belongs and must leave something unusable there. A
  // failed ASSERT inside returns only from this function, so the caller has to check for it.
  void (*spoil)(const fs::path& file);
};

// Stores key0 = 0, key1 = 1 and so on. It closes the store before returning, so callers can read
// or change the bytes with no connection open. ASSERT needs a function returning void, so failures
// are reported through the test's state, not a result.
void WriteValidStore(const fs::path& dir, int keys) {
  ASSERT_EQ(SettingsStore::Open(dir), "");
  for (int i = 0; i < keys; ++i) SettingsStore::Instance().SetInt("key" + std::to_string(i), i);
  ASSERT_TRUE(SettingsStore::Instance().Save());
  SettingsStore::Close();
}

const Damage kDamages[] = {
    {"NotADatabase",
     [](const fs::path& file) {
       WriteFile(file, "this is not a settings file\n");
       // Appending with += works on a temporary copy, so file itself keeps its name. The log
       // beside the file must move along with it; left behind, it would lie next to the new store
       // under the name of its log.
       WriteFile(fs::path(file) += "-wal", "stale log");
     }},
    {"TruncatedHeader",
     [](const fs::path& file) {
       WriteValidStore(file.parent_path(), 10);
       // An SQLite header is 100 bytes, so 50 cut it in the middle.
       WriteFile(file, ReadFile(file).substr(0, 50));
     }},
    {"TruncatedPages",
     [](const fs::path& file) {
       // Enough keys to fill more than 8192 bytes, so half the file keeps its whole header and
       // loses later pages.
       WriteValidStore(file.parent_path(), 3000);
       const std::string bytes = ReadFile(file);
       ASSERT_GT(bytes.size(), 8192u);
       WriteFile(file, bytes.substr(0, bytes.size() / 2));
     }},
    {"CorruptPage",
     [](const fs::path& file) {
       WriteValidStore(file.parent_path(), 3000);
       std::string bytes = ReadFile(file);
       ASSERT_GT(bytes.size(), 16384u);
       // Spoils 4096 bytes in the middle. The first 8192, header included, stay as they were, so a
       // look at the header alone would not reveal the damage.
       for (std::size_t i = 8192; i < 12288; ++i) bytes[i] = '\x5a';
       WriteFile(file, bytes);
     }},
    {"OtherLayoutVersion",
     [](const fs::path& file) {
       WriteValidStore(file.parent_path(), 10);
       std::string bytes = ReadFile(file);
       bytes[63] = 7;  // the header's user version (big-endian at offset 60)
       WriteFile(file, bytes);
     }},
    {"Directory", [](const fs::path& file) { fs::create_directory(file); }},
    // Another program's database, in rollback-journal mode: it goes aside byte for byte,
    // never switched to write-ahead logging first.
    {"ForeignDatabase",
     [](const fs::path& file) {
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
       EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('x');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
       sqlite3_close(db);
     }},
};

// Unlike the fixture above, nothing is opened in SetUp, since the damage has to be in place before
// the first Open.
class SettingsStoreDamageTest : public testing::TestWithParam<Damage> {
 protected:
  void TearDown() override { SettingsStore::Close(); }
  test::TempDir dir_;
};

TEST_P(SettingsStoreDamageTest, DamagedFileIsMovedAsideAndTheGameStartsFresh) {
  const fs::path file = dir_.Path() / SettingsStore::kFileName;
  GetParam().spoil(file);
  if (HasFatalFailure()) return;
  // Taken before opening, which moves the file. A directory has no bytes to compare, so only its
  // move is checked.
  const bool isDir = fs::is_directory(file);
  const std::string before = isDir ? "" : ReadFile(file);
  const std::string walBefore = ReadFile(fs::path(file) += "-wal");

  // Capturing starts after the damage is done, so the single line expected below can only come
  // from opening.
  LogCapture log;
  ASSERT_EQ(SettingsStore::Open(dir_.Path()), "");
  const auto damaged = DamagedFiles(dir_.Path());
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_EQ(isDir ? "" : ReadFile(damaged[0]), before);
  if (!walBefore.empty()) {
    EXPECT_EQ(ReadFile(fs::path(damaged[0]) += "-wal"), walBefore);
  }

  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  // The trailing space matters: the new path starts with the old one, as in settings.db and
  // settings.db.damaged-, so without it the new path alone would satisfy the check.
  EXPECT_TRUE(log.ContainsError(file.string() + " "));
  EXPECT_TRUE(log.ContainsError(damaged[0].string()));

  auto& store = SettingsStore::Instance();
  // Some cases stored key1 before the damage; none of it may be carried into the fresh store.
  EXPECT_FALSE(store.HasKey("key1"));
  store.SetInt("fresh", 1);
  ASSERT_TRUE(store.Save());
  ASSERT_EQ(SettingsStore::Open(dir_.Path()), "");
  EXPECT_EQ(SettingsStore::Instance().GetInt("fresh"), 1);
  // Still one copy and one log line after a second opening, so the replacement was accepted as a
  // valid store.
  EXPECT_EQ(DamagedFiles(dir_.Path()).size(), 1u);
  EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreDamageTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreDamage, EarlierDamagedCopiesAreNeverOverwritten) {
  test::TempDir dir;
  const fs::path file = dir.Path() / SettingsStore::kFileName;
  for (int i = 0; i < 3; ++i) {
    WriteFile(file, "garbage " + std::to_string(i));
    LogCapture log;
    ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
    SettingsStore::Close();
  }
  auto damaged = DamagedFiles(dir.Path());
  ASSERT_EQ(damaged.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& path : damaged) contents.push_back(ReadFile(path));
  // Directory order is unspecified, so the contents are sorted before comparing. Three distinct
  // texts prove that no copy replaced another, even when the openings follow each other quickly.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST(SettingsStoreOpen, UnusableDataDirectoryIsAClearError) {
  test::TempDir dir;
  const fs::path aFile = dir.Path() / "plain-file";
  WriteFile(aFile, "x");
  const fs::path readOnly = dir.Path() / "read-only";
  fs::create_directory(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);

  // The first path is a file where a directory is needed; the second asks for a directory beneath
  // a file.
  std::vector<fs::path> cases = {aFile, aFile / "downtown"};
  if (geteuid() != 0) cases.push_back(readOnly);  // root writes anyway
  for (const auto& path : cases) {
    const std::string error = SettingsStore::Open(path);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // The game can still run; it just cannot keep anything.
    auto& store = SettingsStore::Instance();
    // An empty path marks a store that lives in memory only: values can be set and read, but Save
    // returns false.
    EXPECT_TRUE(store.FilePath().empty());
    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_FALSE(store.Save());
  }
  SettingsStore::Close();
}

TEST(SettingsStoreOpen, WriteProtectedFileIsAnErrorNotAWipe) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write a write-protected file";
  test::TempDir dir;
  WriteValidStore(dir.Path(), 3);
  const fs::path file = dir.Path() / SettingsStore::kFileName;
  fs::permissions(file, fs::perms::owner_read);
  const std::string error = SettingsStore::Open(dir.Path());
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  // The store is intact and only its permissions are wrong, so moving it aside would lose good
  // progress.
  EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
  SettingsStore::Close();
}

TEST(SettingsStoreOpen, UnreadableFileIsAnErrorNotAWipe) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads an unreadable file";
  test::TempDir dir;
  WriteValidStore(dir.Path(), 3);
  const fs::path file = dir.Path() / SettingsStore::kFileName;
  fs::permissions(file, fs::perms::none);
  const std::string error = SettingsStore::Open(dir.Path());
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
  SettingsStore::Close();
}

// A full or failing disk says nothing about the saved progress: opening is an error that
// names the file, and the file is left exactly as it was, ready for the next start.
TEST(SettingsStoreFaults, AFullDiskAtStartIsAnErrorThatLeavesTheSaveAsItWas) {
  struct Case {
    const char* name;
    int writes;        // what writes fail with
    // Independent of the write fault, so the second case can fail on the index alone while
    // ordinary writes succeed.
    bool sharedIndex;  // whether the shared-memory index cannot grow either
    bool existing;     // a saved store is there
  };
  const Case cases[] = {
      {"full disk, saved store", SQLITE_FULL, true, true},
      {"index cannot grow, saved store", SQLITE_OK, true, true},
      {"failing disk, saved store", SQLITE_IOERR_WRITE, true, true},
      {"full disk, first start", SQLITE_FULL, false, false},
      {"failing disk, first start", SQLITE_IOERR_WRITE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = dir.Path() / SettingsStore::kFileName;
    // Must come before the faulty file system exists, or the setup's own writes would go through
    // it.
    if (c.existing) WriteValidStore(dir.Path(), 5);
    const std::string before = c.existing ? ReadFile(file) : "";
    {
      // SQLite picks the default file system when a database is opened, so this has to exist
      // before Open. Close is called inside the block for the same reason: open files still use
      // its methods.
      test::FaultyVfs vfs;
      vfs.FailWrites(c.writes);
      vfs.FailSharedMemory(c.sharedIndex);
      LogCapture log;
      const std::string error = SettingsStore::Open(dir.Path());
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_TRUE(SettingsStore::Instance().FilePath().empty());
      SettingsStore::Close();
    }
    EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
    // A failed first start must not leave a half-made file, which the next start could take for
    // damage.
    EXPECT_EQ(fs::exists(file), c.existing);
    if (c.existing) {
      EXPECT_EQ(ReadFile(file), before);
    }
    EXPECT_EQ(ReadFile(fs::path(file) += "-wal"), "") << "no log with changes of its own";
    // Space again: the progress is all there.
    ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
    // The valid store was written with five keys, so key4 = 4 is the last of them.
    if (c.existing) {
      EXPECT_EQ(SettingsStore::Instance().GetInt("key4"), 4);
    }
    SettingsStore::Close();
  }
}

TEST(SettingsStoreFaults, ASaveOnAFullDiskFailsAndKeepsItsChangesForTheNextTry) {
  test::TempDir dir;
  WriteValidStore(dir.Path(), 2);
  {
    test::FaultyVfs vfs;
    ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
    auto& store = SettingsStore::Instance();
    // Set only after a successful Open, so the fault hits the save and not the start.
    vfs.FailWrites(SQLITE_FULL);
    store.SetInt("coins", 10000);
    LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count("Cannot save settings"), 1) << "one message per run of failures";
    EXPECT_TRUE(store.HasPendingChanges());
    vfs.FailWrites(SQLITE_OK);
    // Nothing is set again: the value kept from the failed saves is what gets written.
    EXPECT_TRUE(store.Save());
    SettingsStore::Close();
  }
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");
  EXPECT_EQ(SettingsStore::Instance().GetInt("coins"), 10000);
  EXPECT_EQ(SettingsStore::Instance().GetInt("key1"), 1);
  SettingsStore::Close();
}

TEST(SettingsStoreOpen, InstanceOpensTheDefaultDirectoryOnFirstUse) {
  test::TempDir dir;
  test::ScopedEnv xdg("XDG_DATA_HOME", dir.Path().string());
  // An instance left open would be returned as it is, and the new environment variable would go
  // unused.
  SettingsStore::Close();
  auto& store = SettingsStore::Instance();
  EXPECT_EQ(store.FilePath(), dir.Path() / "downtown" / SettingsStore::kFileName);
  store.SetInt("level", 2);
  EXPECT_TRUE(store.Save());
  SettingsStore::Close();
  // Naming the directory outright shows that the value was really stored there.
  ASSERT_EQ(SettingsStore::Open(dir.Path() / "downtown"), "");
  EXPECT_EQ(SettingsStore::Instance().GetInt("level"), 2);
  SettingsStore::Close();
}

TEST(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
  test::TempDir dir;
  const fs::path base = dir.Path();
  struct Case {
    std::optional<fs::path> override;
    std::optional<std::string> xdg, home;
    fs::path expected;  // empty: an error
  };
  // An override wins over both variables. An empty or relative XDG_DATA_HOME is passed over in
  // favour of HOME, and with neither variable there is an error. An override that is present but
  // empty is also an error and does not fall back to HOME.
  const Case cases[] = {
      {base / "given", (base / "xdg").string(), base.string(), base / "given"},
      {std::nullopt, (base / "xdg").string(), (base / "home").string(), base / "xdg/downtown"},
      {std::nullopt, "", (base / "home").string(), base / "home/.local/share/downtown"},
      {std::nullopt, "relative/xdg", (base / "home").string(), base / "home/.local/share/downtown"},
      {std::nullopt, std::nullopt, (base / "home").string(), base / "home/.local/share/downtown"},
      {std::nullopt, std::nullopt, std::nullopt, {}},
      {fs::path(), std::nullopt, (base / "home").string(), {}},
  };
  for (const auto& c : cases) {
    test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    test::ScopedEnv home("HOME", c.home);
    const auto resolved = DataDirectory::Resolve(c.override);
    if (c.expected.empty()) {
      EXPECT_FALSE(resolved.Ok());
      EXPECT_TRUE(resolved.path.empty());
      EXPECT_FALSE(resolved.error.empty());
    } else {
      EXPECT_TRUE(resolved.Ok()) << resolved.error;
      EXPECT_EQ(resolved.path, c.expected);
      // The test creates none of these directories itself, so Resolve must have done it.
      EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
    }
  }
}

// The lock is what keeps a second copy of the game away; the two-process run is in
// tests/app/SecondCopyTest.cpp.
TEST(DataDirectoryTest, LockIsHeldUntilReleasedOrMoved) {
  test::TempDir a, b;
  // Probes the lock through a descriptor of its own. flock belongs to the open file, not the
  // process, so a second open conflicts even within this process. LOCK_NB makes it return at once,
  // and if the probe does get the lock, closing the descriptor gives it back. A lock file that
  // cannot be opened counts as not locked.
  auto locked = [](const fs::path& dir) {
    const int fd = ::open((dir / DataDirectory::kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  };
  ASSERT_EQ(DataDirectory::Lock(a.Path()), "");
  EXPECT_EQ(DataDirectory::Lock(a.Path()), "") << "locking it again is a no-op";
  EXPECT_TRUE(locked(a.Path()));
  EXPECT_EQ(ReadFile(a.Path() / DataDirectory::kLockFileName), std::to_string(getpid()));
  // Locking another directory releases the first, so at most one of the two is held.
  ASSERT_EQ(DataDirectory::Lock(b.Path()), "");
  EXPECT_FALSE(locked(a.Path()));
  EXPECT_TRUE(locked(b.Path()));
  DataDirectory::Unlock();
  EXPECT_FALSE(locked(b.Path()));
}

TEST(DataDirectoryTest, UncreatableDirectoryNamesThePath) {
  test::TempDir dir;
  const fs::path aFile = dir.Path() / "plain-file";
  WriteFile(aFile, "x");
  // The parent is a plain file, so creating the directory fails even for root, and no skip is
  // needed.
  const auto resolved = DataDirectory::Resolve(aFile / "data");
  EXPECT_FALSE(resolved.Ok());
  EXPECT_NE(resolved.error.find((aFile / "data").string()), std::string::npos) << resolved.error;
}

}  // namespace
}  // namespace dt
