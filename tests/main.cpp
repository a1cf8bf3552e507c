#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace {
namespace fs = std::filesystem;

// A broken engine invariant fails the test that broke it, and the suite goes on.
void FailTheTest(const char* file, int line, const char* check, const char* what) {
  ADD_FAILURE_AT(file, line) << "check failed: " << check << " (" << what << ")";
}

// ctest runs each test in a process of its own, many at once. Each process gets a scratch
// directory to itself: the temporary files of the tests (TMPDIR) and the default data
// directory with its store and lock (XDG_DATA_HOME), for this process and the games it
// starts. Removed when the process ends.
class PrivateScratch {
 public:
  PrivateScratch() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string templ = ((ec ? fs::path("/tmp") : base) / "downtown-tests-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
      std::perror("downtown_tests: cannot make a scratch directory");
      return;
    }
    root_ = templ;
    const fs::path tmp = root_ / "tmp", data = root_ / "data";
    fs::create_directory(tmp, ec);
    fs::create_directory(data, ec);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  ~PrivateScratch() {
    if (root_.empty()) return;
    std::error_code ec;
    // Tests may leave read-only directories behind; make them removable first. Not through
    // links: they may point into the shipped data.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  PrivateScratch(const PrivateScratch&) = delete;
  PrivateScratch& operator=(const PrivateScratch&) = delete;
  bool ok() const { return !root_.empty(); }

 private:
  fs::path root_;
};
}  // namespace

int main(int argc, char** argv) {
  const PrivateScratch scratch;
  if (!scratch.ok()) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  dt::Log::SetQuiet(true);
  dt::SetAssertHandler(&FailTheTest);
  return RUN_ALL_TESTS();
}
