#include "platform/store/DataDirectory.h"

#include <cstdlib>
#include <system_error>

namespace dt {
namespace fs = std::filesystem;

namespace {
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}
}  // namespace

DataDirectory::Resolved DataDirectory::Resolve(const std::optional<fs::path>& override) {
  fs::path dir;
  if (override) {
    if (override->empty()) return {{}, "The data directory given on the command line is empty"};
    dir = *override;
  } else if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    dir = fs::path(xdg) / "downtown";
  } else if (const char* home = NonEmptyEnv("HOME")) {
    dir = fs::path(home) / ".local" / "share" / "downtown";
  } else {
    return {{},
            "Cannot find a data directory: neither XDG_DATA_HOME nor HOME is set; "
            "pass --data-dir"};
  }

  std::error_code ec;
  dir = fs::absolute(dir, ec).lexically_normal();
  if (ec) return {{}, "Cannot resolve the data directory " + dir.string() + ": " + ec.message()};
  // create_directories fails on an existing file with a vague "not a directory" error.
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return {{}, "The data directory " + dir.string() + " is not a directory"};
  fs::create_directories(dir, ec);
  if (ec) return {{}, "Cannot create the data directory " + dir.string() + ": " + ec.message()};
  if (!fs::is_directory(dir, ec))
    return {{}, "The data directory " + dir.string() + " is not a directory"};
  return {dir, {}};
}

}  // namespace dt
