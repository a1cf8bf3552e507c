#include "platform/store/DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace dt {
namespace fs = std::filesystem;

namespace {
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

struct HeldLock {
  int fd = -1;
  fs::path dir;
};
HeldLock& Held() {
  static HeldLock held;
  return held;
}
}  // namespace

std::string DataDirectory::Lock(const fs::path& dir) {
  HeldLock& held = Held();
  if (held.fd >= 0 && held.dir == dir) return {};
  Unlock();
  const fs::path file = dir / kLockFileName;
  // Close-on-exec: programs the game starts (the link opener) must not keep it locked.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int err = errno;
    return "Cannot lock the data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
           " (" + Log::Printable(file.string(), Log::kMaxShownPath) + "): " + std::strerror(err);
  }
  // flock, not fcntl: the lock belongs to this open file, so nothing else in the process
  // (SQLite opening and closing its files) can drop it by accident.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char owner[24] = {};
    const ssize_t n = ::pread(fd, owner, sizeof owner - 1, 0);
    ::close(fd);
    if (err != EWOULDBLOCK)
      return "Cannot lock the data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
             ": " + std::strerror(err);
    std::string who = n > 0 ? std::string(owner, static_cast<std::size_t>(n)) : std::string();
    if (who.find_first_not_of("0123456789") != std::string::npos) who.clear();
    return "The data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
           " is in use by another copy of the game" +
           (who.empty() ? std::string() : " (process " + who + ")") +
           "; close it or pass another --data-dir";
  }
  // Who holds it, for the message of a second copy; a full disk only loses the number.
  const std::string pid = std::to_string(::getpid());
  [[maybe_unused]] const bool told =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
  held = {fd, dir};
  return {};
}

void DataDirectory::Unlock() {
  HeldLock& held = Held();
  if (held.fd >= 0) ::close(held.fd);
  held = {};
}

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
  if (ec)
    return {{},
            "Cannot resolve the data directory " +
                Log::Printable(dir.string(), Log::kMaxShownPath) + ": " + ec.message()};
  // create_directories fails on an existing file with a vague "not a directory" error.
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return {{},
            "The data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
                " is not a directory"};
  fs::create_directories(dir, ec);
  if (ec)
    return {{},
            "Cannot create the data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
                ": " + ec.message()};
  if (!fs::is_directory(dir, ec))
    return {{},
            "The data directory " + Log::Printable(dir.string(), Log::kMaxShownPath) +
                " is not a directory"};
  return {dir, {}};
}

}  // namespace dt
