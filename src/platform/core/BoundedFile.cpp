#include "platform/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"

namespace dt {

namespace {
// What is at `path` when it is not a regular file, judged from its mode.
BoundedFile::Fault KindFault(mode_t mode) {
  if (S_ISREG(mode)) return BoundedFile::Fault::kNone;
  return S_ISDIR(mode) ? BoundedFile::Fault::kFolder : BoundedFile::Fault::kNotRegular;
}

BoundedFile::Fault OpenFault(int err) {
  return err == ENOENT || err == ENOTDIR ? BoundedFile::Fault::kMissing
                                         : BoundedFile::Fault::kUnreadable;
}

// The system's words for `err`; safe on the background loader's thread too.
std::string Why(int err) {
  return std::error_code(err, std::generic_category()).message();
}

std::string Message(BoundedFile::Fault fault, const std::string& path, const char* what,
                    std::size_t maxBytes, int err) {
  // The name may come from the command line: shown escaped, as any outside text.
  const std::string the = Log::Printable(path, Log::kMaxShownPath) + ": the " + what;
  switch (fault) {
    case BoundedFile::Fault::kMissing:
      return the + " is missing";
    case BoundedFile::Fault::kUnreadable:
      return the + " is there but cannot be read (" + Why(err) + ")";
    case BoundedFile::Fault::kFolder:
      return the + " is a folder, not a file";
    case BoundedFile::Fault::kNotRegular:
      return the + " is not a regular file (a device, pipe or socket)";
    case BoundedFile::Fault::kTooLarge:
      return the + " is larger than " + BoundedFile::Size(maxBytes);
    case BoundedFile::Fault::kReadFailed:
      return the + " could not be read to its end (" + Why(err) + ")";
    case BoundedFile::Fault::kNone:
      break;
  }
  return {};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

template <typename Buffer>
bool ReadInto(const std::string& path, std::size_t maxBytes, const char* what, Buffer* out,
              std::string* error, const BoundedFile::Progress& progress,
              BoundedFile::Fault* faultOut) {
  out->clear();
  int err = 0;
  auto fail = [&](BoundedFile::Fault fault) {
    out->clear();
    out->shrink_to_fit();
    if (error) *error = Message(fault, path, what, maxBytes, err);
    if (faultOut) *faultOut = fault;
    return false;
  };
  if (faultOut) *faultOut = BoundedFile::Fault::kNone;
  // The kind is judged before opening, so a device is never opened at all, and again on
  // what was opened, in case the name was swapped in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    err = errno;
    return fail(OpenFault(err));
  }
  if (const BoundedFile::Fault kind = KindFault(st.st_mode); kind != BoundedFile::Fault::kNone)
    return fail(kind);
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    err = errno;
    return fail(OpenFault(err));
  }
  if (::fstat(fd.get(), &st) != 0) {
    err = errno;
    return fail(BoundedFile::Fault::kUnreadable);
  }
  if (const BoundedFile::Fault kind = KindFault(st.st_mode); kind != BoundedFile::Fault::kNone)
    return fail(kind);
  // The size only sizes the buffer and the progress; the limit is checked on what is read,
  // since a file may grow while it is read.
  const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (expected > maxBytes) return fail(BoundedFile::Fault::kTooLarge);
  out->reserve(expected);
  constexpr std::size_t kChunk = 64 * 1024;
  char buffer[kChunk];
  for (;;) {
    const std::size_t want = std::min(kChunk, maxBytes + 1 - out->size());
    const ssize_t got = ::read(fd.get(), buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return fail(BoundedFile::Fault::kReadFailed);
    }
    if (got == 0) break;
    out->insert(out->end(), buffer, buffer + got);
    if (out->size() > maxBytes) return fail(BoundedFile::Fault::kTooLarge);
    if (progress) progress(out->size(), expected);
  }
  return true;
}
}  // namespace

bool BoundedFile::Read(const std::string& path, std::size_t maxBytes, const char* what,
                       std::string* out, std::string* error, const Progress& progress,
                       Fault* fault) {
  return ReadInto(path, maxBytes, what, out, error, progress, fault);
}

bool BoundedFile::ReadBytes(const std::string& path, std::size_t maxBytes, const char* what,
                            std::vector<std::uint8_t>* out, std::string* error, Fault* fault) {
  return ReadInto(path, maxBytes, what, out, error, {}, fault);
}

bool BoundedFile::Present(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string BoundedFile::ParseJson(std::string_view text, nlohmann::json* out) {
  try {
    *out = nlohmann::json::parse(text.begin(), text.end());
    return {};
  } catch (const nlohmann::json::parse_error& e) {
    *out = nlohmann::json();
    const std::string what = e.what();
    const std::size_t p = what.find("parse error");
    const std::size_t q = p == std::string::npos ? p : what.find(": ", p);
    // The parser counts the bytes it read; the fault is at the last of them (from 0).
    return "not valid JSON at byte " + std::to_string(e.byte > 0 ? e.byte - 1 : 0) + ": " +
           (q == std::string::npos ? what : what.substr(q + 2));
  } catch (const nlohmann::json::exception& e) {
    // Not a syntax error but still bad text: a number too large for a double.
    *out = nlohmann::json();
    const std::string what = e.what();
    const std::size_t q = what.find("] ");
    return "not valid JSON: " + (q == std::string::npos ? what : what.substr(q + 2));
  }
}

std::string BoundedFile::Size(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024, kMiB = 1024 * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace dt
