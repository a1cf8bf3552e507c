#pragma once
// Where the game's read-only data (scenes, templates, assets, settings) lives. It is found
// from the executable, so a built or installed game can be moved with its data: <exe
// dir>/data in a build tree (the build links it to the source tree's data/), <exe
// dir>/../share/downtown under an installed prefix, or <exe dir>/../share/games/downtown
// as distributions lay out games. --data-root names it outright.
#include <filesystem>
#include <optional>
#include <string>

namespace dt {

class DataRoot {
 public:
  struct Found {
    std::filesystem::path path;  // absolute; empty on error
    std::string error;           // empty on success; names every place looked at
    bool Ok() const { return error.empty(); }
  };

  // The given root (it must be an existing directory), else the first of the places
  // beside the executable that is a directory.
  static Found Locate(const std::optional<std::filesystem::path>& given);

  // The directory of the running executable (from /proc/self/exe); empty if unknown.
  static std::filesystem::path ExecutableDir();
};

}  // namespace dt
