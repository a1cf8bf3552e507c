/*
 * Returns 1 so that callers can log and leave with `return Fail(...)`.
 */
#include "app/Fail.h"

#include "platform/core/Log.h"

namespace dt {

int Fail(const std::string& message) {
  Log::SayError("downtown: " + message);
  return 1;
}

}  // namespace dt
