/*
 * Switching to real time also restarts the wall clock; on fixed steps Restart does nothing.
 */
#include "app/GameClock.h"

namespace dt {

void GameClock::UseRealTime() {
  real_ = true;
  Restart();
}

void GameClock::Restart() {
  if (!real_) return;
  realClock_ = RealClock();
  realClock_.Advance();
}

}  // namespace dt
