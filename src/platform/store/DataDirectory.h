#pragma once
// Where the game keeps its saved files (settings, analytics log).
#include <filesystem>
#include <optional>
#include <string>

namespace dt {

class DataDirectory {
 public:
  struct Resolved {
    std::filesystem::path path;  // absolute; empty on error
    std::string error;           // empty on success; names the path that failed
    bool Ok() const { return error.empty(); }
  };

  // Picks the directory: the --data-dir value when given, else $XDG_DATA_HOME/downtown
  // (an absolute XDG_DATA_HOME only), else $HOME/.local/share/downtown, and creates it if
  // missing. Whether it is writable is checked when the store opens it.
  static Resolved Resolve(const std::optional<std::filesystem::path>& override);

  // Takes an exclusive lock on `dir` (on its lock file) for the rest of the process, so a
  // second copy of the game on the same directory stops instead of overwriting the first
  // one's progress. Locking another directory releases the previous one. Empty on
  // success, else a message naming the directory.
  [[nodiscard]] static std::string Lock(const std::filesystem::path& dir);
  // Releases the lock (tests; the game keeps it until it exits).
  static void Unlock();

  static constexpr const char* kLockFileName = "downtown.lock";
};

}  // namespace dt
