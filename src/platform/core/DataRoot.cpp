/*
 * Picks the directory the game's data is read from and hands it back as a path or an error text. A
 * given root is final: when it fails its checks, the places beside the executable are not tried.
 * File system queries report through error codes, so a missing place does not throw.
 */
#include "platform/core/DataRoot.h"

#include <system_error>

#include "platform/core/Log.h"

namespace dt {
namespace fs = std::filesystem;

fs::path DataRoot::ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

DataRoot::Found DataRoot::Locate(const std::optional<fs::path>& given) {
  std::error_code ec;
  if (given) {
    if (given->empty()) return {{}, "The data root given on the command line is empty"};
    // A relative root is taken from the working directory; dot segments then go by text alone,
    // without following symbolic links.
    const fs::path root = fs::absolute(*given, ec).lexically_normal();
    if (ec) return {{}, "Cannot resolve the data root " + given->string() + ": " + ec.message()};
    if (!fs::exists(root, ec))
      return {
          {},
          "The data root " + Log::Printable(root.string(), Log::kMaxShownPath) + " does not exist"};
    if (!fs::is_directory(root, ec))
      return {{},
              "The data root " + Log::Printable(root.string(), Log::kMaxShownPath) +
                  " is not a directory"};
    return {root, {}};
  }
  const fs::path exeDir = ExecutableDir();
  if (exeDir.empty())
    return {{}, "Cannot find the game's data: the executable's path is unknown; pass --data-root"};
  // A build tree, an installed prefix, and the games layout that distributions use
  // (<prefix>/share/games/downtown).
  const fs::path candidates[] = {
      exeDir / "data", (exeDir / ".." / "share" / "downtown").lexically_normal(),
      (exeDir / ".." / "share" / "games" / "downtown").lexically_normal()};
  // With the executable in /usr/bin this tries /usr/bin/data, /usr/share/downtown, then
  // /usr/share/games/downtown; a query that fails counts as no match.
  for (const fs::path& c : candidates)
    if (fs::is_directory(c, ec)) return {c, {}};
  return {{},
          "Cannot find the game's data: none of " + candidates[0].string() + ", " +
              candidates[1].string() + " and " + candidates[2].string() +
              " is a directory; pass --data-root DIR"};
}

}  // namespace dt
