#pragma once
// A throw-away data directory for runs that must never touch a player's saved progress
// (the benchmark, the headless demo): made inside `base`, the settings store opened in it,
// and both closed and removed again when this goes.
#include <filesystem>
#include <string>

namespace dt {

class PrivateDataDir {
 public:
  // Makes <base>/<prefix>XXXXXX; `base` empty means the system's temporary directory.
  PrivateDataDir(const std::filesystem::path& base, const std::string& prefix);
  ~PrivateDataDir();
  PrivateDataDir(const PrivateDataDir&) = delete;
  PrivateDataDir& operator=(const PrivateDataDir&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the directory or its store could not be made.
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace dt
