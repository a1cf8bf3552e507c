/*
 * Ties a temporary directory, and the settings store opened in it, to the lifetime of one object.
 */
#include "app/PrivateDataDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "platform/store/SettingsStore.h"
#include "services/Analytics.h"

namespace dt {

namespace fs = std::filesystem;

PrivateDataDir::PrivateDataDir(const fs::path& base, const std::string& prefix) {
  std::error_code ec;
  const fs::path where = base.empty() ? fs::temp_directory_path(ec) : base;
  // mkdtemp replaces the six X in place, so `templ` holds the real name afterwards.
  std::string templ = (where / (prefix + "XXXXXX")).string();
  if (ec || !mkdtemp(templ.data())) {
    error_ = "cannot create a private data directory in " + where.string() + ": " +
             std::strerror(ec ? ec.value() : errno);
    return;
  }
  // Set only once the directory exists: the destructor takes an empty path as nothing to clean up.
  // If the store then fails to open, the directory is still removed.
  path_ = templ;
  error_ = SettingsStore::Open(path_);
  Analytics::SetDirectory(path_);
}

PrivateDataDir::~PrivateDataDir() {
  if (path_.empty()) return;
  SettingsStore::Close();
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace dt
