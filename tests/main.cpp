#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace {
// A broken engine invariant fails the test that broke it, and the suite goes on.
void FailTheTest(const char* file, int line, const char* check, const char* what) {
  ADD_FAILURE_AT(file, line) << "check failed: " << check << " (" << what << ")";
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  dt::Log::SetQuiet(true);
  dt::SetAssertHandler(&FailTheTest);
  return RUN_ALL_TESTS();
}
