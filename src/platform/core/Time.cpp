/*
 * Restores the shared timing values to their defaults and measures wall-clock frame times from a
 * steady clock.
 */
#include "platform/core/Time.h"

namespace dt {

void Time::Reset() {
  deltaTime = unscaledDeltaTime = time = unscaledTime = timeSinceLevelLoad = 0;
  realtimeSinceStartup = fixedTime = 0;
  timeScale = 1;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  frameCount = 0;
  targetFrameRate = -1;
  inFixedStep = false;
}

double RealClock::Advance() {
  auto now = std::chrono::steady_clock::now();
  // No earlier reading exists yet, so a nominal 1/60 s is returned.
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
