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
};

}  // namespace dt
