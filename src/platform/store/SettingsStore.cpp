/*
 * Keeps settings in an in-memory map backed by one SQLite file. Opening checks the directory,
 * judges the file and loads every row; from then on getters read the map and setters change it and
 * mark entries dirty. Save writes the dirty entries in one transaction, and an open batch
 * postpones it until the outermost batch closes. A damaged file is moved aside and replaced by a
 * fresh one, while other failures give a store without a database that still works in memory but
 * cannot save.
 */
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"

namespace dt {
namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
// The table and its version are committed together, so an interrupted creation leaves no tables
// and Load treats the file as new. The version number here must match kSchemaVersion, or Load
// would reject the file it made.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"  // 0 int, 1 float
    "  value"                                          // NULL: a float NaN (SQLite has none)
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The conflict branch replaces the kind as well as the value, so a key may change from int to
// float.
constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::unique_ptr<SettingsStore>& Current() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

// What went wrong while reading the file decides whether it is moved aside.
enum class Outcome { Ok, Damaged, Failed };
struct Problem {
  Outcome outcome = Outcome::Ok;
  std::string message;
};
Problem Damaged(std::string why) {
  return {Outcome::Damaged, std::move(why)};
}
Problem Failed(std::string why) {
  return {Outcome::Failed, std::move(why)};
}

// Errors that mean the file's content cannot be trusted. Everything else (a full or
// failing disk, a busy, locked or unreadable file) says nothing about the saved progress,
// which must stay where it is until the condition passes.
bool IsDamage(int rc) {
  // The low byte is the primary code. Load turns on extended codes, so corruption can arrive as
  // 779 (SQLITE_CORRUPT_INDEX), and 779 & 0xff gives 11, SQLITE_CORRUPT.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return true;
    default:
      return false;
  }
}

// The formatted text must fit in 31 characters plus the terminator; the stamp MoveAside asks for
// takes 15.
std::string Utc(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// Appends to the file name itself, where operator/ would add a path component: "a.db" and "-wal"
// give "a.db-wal", the way SQLite names its log.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

}  // namespace

struct SettingsStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;

  // The statement goes first because sqlite3_close refuses to close a connection with unfinalized
  // statements. Both calls accept null, so an object whose Load stopped halfway can be destroyed
  // too.
  ~Database() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }

  // Opens the file, checks it is a settings file of this layout and reads every entry.
  // Nothing is written to a file that was there before it has been judged.
  Problem Load(const fs::path& path, Map& entries);
  // Set by Load when it made the file: a failed start takes it away again.
  bool created = false;

  // SQLite leaves the handle null when it cannot allocate the connection, and then there is
  // nothing to ask for a message.
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Runs statements that return no rows.
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Runs a statement that yields one row and reads its first column as text.
  int QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        // The text is fetched before its length so that the length is that of the UTF-8 form, and
        // it is copied before finalize frees it.
        const auto* text = sqlite3_column_text(stmt, 0);
        out.assign(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        // Both a row and the lack of one become SQLITE_OK, so callers test a single success code.
        // No row, or a NULL column, gives an empty string.
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(stmt);
    return rc;
  }
};

Problem SettingsStore::Database::Load(const fs::path& path, Map& entries) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as existing and then fails
  // the regular-file test, which follows links. A link to a regular file passes both.
  const bool existed = fs::exists(fs::symlink_status(path, ec));
  if (existed && !fs::is_regular_file(path, ec)) return Damaged("it is not a regular file");

  // An existing file is opened without the create flag: if it vanishes in between, opening fails
  // instead of quietly starting an empty one.
  const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  created = !existed && rc == SQLITE_OK;
  if (rc != SQLITE_OK) {
    if (existed && IsDamage(rc)) return Damaged("cannot open it: " + Error());
    return Failed(
        (existed ? "Cannot open the settings file " : "Cannot create the settings file ") +
        path.string() + ": " + Error());
  }
  sqlite3_extended_result_codes(db, 1);
  // Until the file proves sound, closing must leave its write-ahead log as it is: SQLite
  // would otherwise delete it, and it goes aside with a damaged file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite quietly opens a write-protected file read-only; every save would then fail.
  if (sqlite3_db_readonly(db, "main") == 1)
    return Failed("The settings file " + path.string() + " is read-only");
  // Waits up to 2000 ms for another connection's lock. After that the busy error counts as Failed,
  // not Damaged, so the file stays in place.
  sqlite3_busy_timeout(db, 2000);

  // Turns a result code into a Problem. It must run straight after the call it judges, because
  // Error() reads the connection's latest message.
  auto check = [&](int code, const char* what) -> Problem {
    if (code == SQLITE_OK) return {};
    if (IsDamage(code)) return Damaged(Error());
    return Failed("Cannot use the settings file " + path.string() + " (" + what + ": " + Error() +
                  "); it is left as it is");
  };
  // Write-ahead logging and full syncs: a crash mid-save leaves the last save whole. Set
  // only on a file known to be ours, since switching the mode writes to it.
  auto configure = [&]() -> Problem {
    std::string mode;
    if (auto p = check(QueryText("PRAGMA journal_mode = WAL", mode), "journal mode");
        p.outcome != Outcome::Ok)
      return p;
    // SQLite reports the mode in effect instead of an error when it cannot switch to WAL, hence
    // the text comparison. The store carries on with the other journal mode.
    if (mode != "wal") Log::Info("Settings file " + path.string() + " runs without WAL: " + mode);
    return check(Exec("PRAGMA synchronous = FULL"), "synchronous");
  };

  std::string text;
  if (auto p = check(QueryText("PRAGMA quick_check", text), "integrity check");
      p.outcome != Outcome::Ok)
    return p;
  // A sound file yields the single row "ok"; otherwise the rows describe faults, and the first one
  // is enough for the message.
  if (text != "ok") return Damaged("integrity check: " + text);

  std::string tables, version;
  if (auto p = check(QueryText("SELECT count(*) FROM sqlite_master", tables), "schema");
      p.outcome != Outcome::Ok)
    return p;
  if (auto p = check(QueryText("PRAGMA user_version", version), "schema version");
      p.outcome != Outcome::Ok)
    return p;

  if (tables == "0") {
    // A new (or empty) file: give it the layout.
    if (auto p = configure(); p.outcome != Outcome::Ok) return p;
    if (auto p = check(Exec(kCreateSchema), "creating the table"); p.outcome != Outcome::Ok) {
      // Exec stops at the first failing statement, which may leave the transaction from BEGIN
      // open. The message is already in p, since the rollback would replace it.
      Exec("ROLLBACK");
      return p;
    }
  } else {
    // Tables with another version mean a different program's database or another layout; neither
    // is converted, and OpenAt moves the file aside.
    if (version != std::to_string(kSchemaVersion))
      return Damaged("unknown layout version " + version);
    std::string columns;
    if (auto p = check(QueryText("SELECT group_concat(name, ',') FROM "
                                 "(SELECT name FROM pragma_table_info('settings') ORDER BY cid)",
                                 columns),
                       "table layout");
        p.outcome != Outcome::Ok)
      return p;
    // With no settings table the query yields NULL, read as an empty string, so that case ends
    // here too.
    if (columns != "key,kind,value") return Damaged("unexpected table layout '" + columns + "'");

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &stmt, nullptr);
    if (auto p = check(rc, "reading"); p.outcome != Outcome::Ok) return p;
    Problem problem;
    // Row errors break out of the loop instead of returning, so that the statement is finalized on
    // every path.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string key(keyText ? keyText : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      const int valueType = sqlite3_column_type(stmt, 2);
      Entry entry{};
      // The value column has no declared type, so SQLite keeps whatever type was stored; the kind
      // and the storage type must therefore agree.
      if (sqlite3_column_int(stmt, 1) == 0 && valueType == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        // SQLite integers have 64 bits: 2147483648 is legal there but one past the int32 maximum,
        // and is reported instead of wrapped.
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
          problem = Damaged("integer out of range under key '" + key + "'");
          break;
        }
        entry.kind = Kind::Int;
        entry.bits = std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(v));
      } else if (sqlite3_column_int(stmt, 1) == 1 &&
                 (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
        const float f = valueType == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(stmt, 2));
        entry.kind = Kind::Float;
        entry.bits = std::bit_cast<std::uint32_t>(f);
      } else {
        problem = Damaged("bad value under key '" + key + "'");
        break;
      }
      entries.insert_or_assign(std::move(key), entry);
    }
    sqlite3_finalize(stmt);
    // A break leaves rc at SQLITE_ROW, so the row's own problem has to be looked at before rc is.
    if (problem.outcome != Outcome::Ok) return problem;
    if (rc != SQLITE_DONE) return check(rc, "reading");
    if (auto p = configure(); p.outcome != Outcome::Ok) return p;
  }

  if (auto p =
          check(sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr),
                "preparing writes");
      p.outcome != Outcome::Ok)
    return p;
  // The file has proved sound, so closing may again fold the log into it and delete the log.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {};
}

namespace {

// Renames the file (and its write-ahead log) to <file>.damaged-<UTC time>, never over an
// existing file. Returns the new path, or empty with `error` set.
fs::path MoveAside(const fs::path& path, std::string& error) {
  const std::string stamp = Utc("%Y%m%d-%H%M%S");
  std::error_code ec;
  fs::path target = WithSuffix(path, ".damaged-" + stamp);
  // Damage found twice within one second gives the same stamp, so the second copy ends in "-2" and
  // the third in "-3". Dangling links count as taken names.
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
    target = WithSuffix(path, ".damaged-" + stamp + "-" + std::to_string(n));
  fs::rename(path, target, ec);
  if (ec) {
    error = "Cannot move the damaged settings file " + path.string() + " aside to " +
            target.string() + ": " + ec.message();
    return {};
  }
  // A log left beside a fresh file would be replayed into it, so it goes along.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = WithSuffix(path, suffix);
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    // The log takes the moved file's new name plus its suffix, so SQLite still finds it beside the
    // damaged copy.
    fs::rename(side, WithSuffix(target, suffix), ec);
    if (ec) {
      // The main file has already moved, but the empty result stops OpenAt from creating a fresh
      // one next to the old log.
      error = "Cannot move " + side.string() + " aside: " + ec.message();
      return {};
    }
  }
  return target;
}

std::string CheckWritable(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "Cannot create the data directory " + dir.string() + ": " + ec.message();
  if (!fs::is_directory(dir, ec))
    return "The data directory " + dir.string() + " is not a directory";
  // Permission bits do not tell the whole story (read-only mounts, ACLs): try it.
  const fs::path probe = dir / (".write-test-" + std::to_string(::getpid()));
  // O_EXCL fails on any existing name, links included, so the probe cannot open or truncate a file
  // that was there before.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {  // left by a crashed run that had our process id
    ::unlink(probe.c_str());
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    const int err = errno;
    return "The data directory " + dir.string() + " is not writable: " + std::strerror(err);
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::OpenAt(const fs::path& directory,
                                                     std::string& error) {
  // This store is returned on failure as well, never null: without db_ it holds values in memory
  // and Save returns false.
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  error = CheckWritable(directory);
  if (!error.empty()) return store;

  const fs::path path = directory / kFileName;
  // The first pass may find damage and move the file; the second then creates a fresh one. Damage
  // on the second pass ends with an error, so files are not moved aside endlessly. After a
  // successful recovery error stays empty, and only the log tells of it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Database>();
    Map entries;
    const Problem problem = db->Load(path, entries);
    if (problem.outcome == Outcome::Ok) {
      store->entries_ = std::move(entries);
      store->db_ = std::move(db);
      store->path_ = path;
      return store;
    }
    // Copied now because the reset below destroys the object that holds it.
    const bool created = db->created;
    db.reset();  // close before moving the file
    if (created) {
      // A start that failed leaves the directory as it found it.
      std::error_code ec;
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(WithSuffix(path, suffix), ec);
    }
    if (problem.outcome == Outcome::Failed || attempt > 0) {
      error = problem.outcome == Outcome::Failed
                  ? problem.message
                  : "The fresh settings file " + path.string() + " is unusable: " + problem.message;
      return store;
    }
    const fs::path aside = MoveAside(path, error);
    if (aside.empty()) return store;
    Log::SayError("The settings file " + path.string() + " is damaged (" + problem.message +
                  "); moved it to " + aside.string() + " and starting with fresh settings");
  }
  return store;
}

SettingsStore& SettingsStore::Instance() {
  // Opens the default directory on first use if Open has not run. The store is kept even when that
  // fails, so the warning is not repeated on each call. The returned reference dies with the next
  // Open or Close.
  auto& current = Current();
  if (!current) {
    const auto dir = DataDirectory::Resolve(std::nullopt);
    std::string error = dir.error;
    if (dir.Ok()) {
      current = OpenAt(dir.path, error);
    } else {
      current.reset(new SettingsStore());
    }
    if (!error.empty()) Log::SayError(error + "; settings will not be saved");
  }
  return *current;
}

std::string SettingsStore::Open(const fs::path& directory) {
  auto& current = Current();
  // The old connection closes before the new one opens, which matters when both use the same
  // directory. Changes not yet saved are dropped, as the destructor does not save.
  current.reset();
  std::string error;
  current = OpenAt(directory, error);
  return error;
}

void SettingsStore::Close() {
  // Unsaved changes are lost here, so call Save first. A later Instance() opens the default
  // directory anew.
  Current().reset();
}

// The pointer leads into entries_, so it must not be kept across DeleteAll.
const SettingsStore::Entry* SettingsStore::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  const Entry* e = Find(key);
  // Kinds are not converted: a key stored as the float 3.0 gives the default here, just as an int
  // does in GetFloat.
  return e && e->kind == Kind::Int ? std::bit_cast<std::int32_t>(e->bits) : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Float ? std::bit_cast<float>(e->bits) : defaultValue;
}

bool SettingsStore::GetBool(std::string_view key, bool defaultValue) const {
  const Entry* e = Find(key);
  if (!e) return defaultValue;
  // Only the int 1 is true. A stored 0, 2 or float gives false even if the default is true, since
  // the default covers missing keys alone.
  return e->kind == Kind::Int && std::bit_cast<std::int32_t>(e->bits) == 1;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Set(key, Kind::Int, std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  Set(key, Kind::Float, std::bit_cast<std::uint32_t>(value));
}

// Changes memory only; Save does the writing. dirtyCount_ equals the number of dirty entries, so
// setting a saved key to 5 and then to 6 raises it once.
void SettingsStore::Set(std::string_view key, Kind kind, std::uint32_t bits) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), Entry{kind, true, bits});
    ++dirtyCount_;
    return;
  }
  Entry& e = it->second;
  // Comparing bits makes a NaN equal to the same NaN, which a float comparison would not, and
  // keeps 0.0 and -0.0 apart.
  if (e.kind == kind && e.bits == bits) return;  // unchanged: nothing to write
  e.kind = kind;
  e.bits = bits;
  if (!e.dirty) {
    e.dirty = true;
    ++dirtyCount_;
  }
}

void SettingsStore::DeleteAll() {
  // The rows stay in the file until Save, which deletes them before writing entries set after this
  // call. The dirty entries are gone with the map, so their count restarts at zero.
  entries_.clear();
  dirtyCount_ = 0;
  pendingDeleteAll_ = true;
}

SettingsStore::Batch::~Batch() {
  DT_ASSERT(store_.batchDepth_ > 0, "a batch closes that was never opened");
  // Only the outermost batch saves, and only if Save was called inside. The depth must reach zero
  // first, or Save would just postpone itself again.
  if (--store_.batchDepth_ == 0 && store_.savedInBatch_) {
    store_.savedInBatch_ = false;
    store_.Save();  // a failure is logged there and the changes stay pending
  }
}

bool SettingsStore::Save() {
  if (!db_) return false;
  if (!HasPendingChanges()) return true;
  // True here means postponed, not written; the outermost batch's destructor does the work.
  if (batchDepth_ > 0) {
    savedInBatch_ = true;
    return true;
  }

  sqlite3* db = db_->db;
  sqlite3_stmt* up = db_->upsert;
  auto fail = [&](const char* what) {
    // The message is copied before the rollback, which would overwrite it.
    const std::string why = sqlite3_errmsg(db);
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and there is nothing left to undo.
    if (!sqlite3_get_autocommit(db)) db_->Exec("ROLLBACK");
    // Only the first of a run of failures is logged. Dirty flags and pendingDeleteAll_ stay set,
    // so the next Save tries everything again.
    if (!lastSaveFailed_)
      Log::SayError("Cannot save settings to " + path_.string() + " (" + what + ": " + why + ")");
    lastSaveFailed_ = true;
    return false;
  };

  // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
  // through the entries.
  if (db_->Exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
  if (pendingDeleteAll_ && db_->Exec("DELETE FROM settings") != SQLITE_OK)
    return fail("delete all");
  for (const auto& [key, e] : entries_) {
    if (!e.dirty) continue;
    // SQLITE_STATIC makes SQLite use the key's bytes without copying them; the map keeps them in
    // place until the bindings are cleared below.
    sqlite3_bind_text(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(up, 2, static_cast<int>(e.kind));
    if (e.kind == Kind::Int) {
      sqlite3_bind_int(up, 3, std::bit_cast<std::int32_t>(e.bits));
    } else {
      const float f = std::bit_cast<float>(e.bits);
      // SQLite has no NaN, so it is stored as NULL under the float kind, and Load turns that back
      // into a NaN.
      if (std::isnan(f)) {
        sqlite3_bind_null(up, 3);
      } else {
        sqlite3_bind_double(up, 3, static_cast<double>(f));
      }
    }
    const int rc = sqlite3_step(up);
    // Done before rc is judged, so the statement is ready for reuse after a failure too and keeps
    // no pointer to the key.
    sqlite3_reset(up);
    sqlite3_clear_bindings(up);
    if (rc != SQLITE_DONE) return fail("write");
  }
  if (db_->Exec("COMMIT") != SQLITE_OK) return fail("commit");

  // Flags are cleared only once the commit has succeeded; any earlier exit leaves the changes
  // pending.
  for (auto& [key, e] : entries_) e.dirty = false;
  dirtyCount_ = 0;
  pendingDeleteAll_ = false;
  if (lastSaveFailed_) Log::Say("Settings saved to " + path_.string() + " again");
  lastSaveFailed_ = false;
  return true;
}

}  // namespace dt
