/*
 * Sends every failed check through one replaceable function pointer. It starts at the handler that
 * logs and aborts, and a null replacement restores that one, so AssertFailed can call it without a
 * test.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace dt {
namespace {

void LogAndAbort(const char* file, int line, const char* check, const char* what) {
  Log::Error(std::string(file) + ":" + std::to_string(line) + ": check failed: " + check + " (" +
             what + ")");
  std::abort();
}

AssertHandler current = &LogAndAbort;

}  // namespace

void SetAssertHandler(AssertHandler handler) {
  current = handler ? handler : &LogAndAbort;
}

AssertHandler CurrentAssertHandler() {
  return current;
}

void AssertFailed(const char* file, int line, const char* check, const char* what) {
  current(file, line, check, what);
}

}  // namespace dt
