/*
 * Measures real seconds between calls on the steady clock; the first call returns 1/60.
 */
#include "platform/core/Time.h"

namespace dt {

double RealClock::Advance() {
  auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0 / 60.0;
  }
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace dt
