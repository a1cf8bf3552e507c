#pragma once
// The persistent key-value store of 32-bit integers and floats (settings.db in the data
// directory). Reads and writes touch memory only; Save() commits every pending change in
// one transaction, so a crash leaves the last saved state whole. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dt {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.db";

  // The process-wide store. On first use without Open() it opens the default data
  // directory; if that fails it logs why and keeps settings in memory only.
  static SettingsStore& Instance();

  // Replaces the process-wide store with the one in `directory` (created if missing).
  // Unsaved writes of the previous store are dropped, as in a crash. Returns an empty
  // string on success, else a message naming the path; the store then lives in memory
  // only. Only a damaged file (corrupt, not a database, or not of this game's layout) is
  // moved aside (logged), and that counts as success; any other failure (a full or failing
  // disk, an unreadable file) is an error that leaves the file as it is.
  [[nodiscard]] static std::string Open(const std::filesystem::path& directory);

  // Drops the process-wide store without saving; the next Instance() opens the default
  // directory again. For shutdown after Save() and for tests.
  static void Close();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A key holding the other type reads as missing (the default is returned).
  int GetInt(std::string_view key, int defaultValue) const;
  int GetInt(std::string_view key) const { return GetInt(key, 0); }
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue) const;
  float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  // Forgets every key; the file loses them at the next Save().
  void DeleteAll();

  // Booleans are stored as integers: true = 1, false = 0. A stored key reads true only
  // when it holds exactly 1 (2 or -1 read false); a missing key reads as the default.
  bool GetBool(std::string_view key, bool defaultValue) const;
  bool GetBool(std::string_view key) const { return GetBool(key, false); }
  void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

  // Commits pending changes in one transaction. False when the store lives in memory only
  // or the write failed (logged once per run of failures); the changes stay pending.
  bool Save();

  // Groups every Save() made while it lives into one transaction, committed when the
  // outermost batch ends: changes that belong together (a level's unlock and its reward,
  // a purchase's item and its price) reach the file together or not at all. Batches nest.
  // The store must outlive the batch (no Open() or Close() meanwhile).
  class Batch {
   public:
    Batch() : store_(Instance()) { ++store_.batchDepth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // The settings file, or empty when the store lives in memory only.
  const std::filesystem::path& FilePath() const { return path_; }
  bool HasPendingChanges() const { return pendingDeleteAll_ || dirtyCount_ > 0; }

 private:
  struct Database;  // the SQLite connection and statements, kept out of this header
  enum class Kind : std::uint8_t { Int = 0, Float = 1 };
  struct Entry {
    Kind kind;
    bool dirty;          // changed since the last Save()
    std::uint32_t bits;  // the int or the float's bit pattern
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  SettingsStore();
  static std::unique_ptr<SettingsStore> OpenAt(const std::filesystem::path& directory,
                                               std::string& error);
  void Set(std::string_view key, Kind kind, std::uint32_t bits);
  const Entry* Find(std::string_view key) const;

  Map entries_;
  std::size_t dirtyCount_ = 0;
  bool pendingDeleteAll_ = false;
  bool lastSaveFailed_ = false;
  int batchDepth_ = 0;         // open Batch objects: Save() waits for the last to end
  bool savedInBatch_ = false;  // a Save() was asked for while a batch was open
  std::filesystem::path path_;
  std::unique_ptr<Database> db_;
};

}  // namespace dt
