#pragma once
// The game's clock: fixed steps until the window is up and playing; then the wall clock.
// Screenshot runs keep the fixed step, so frame N shows the same moment however fast the
// machine draws.
#include "platform/core/Time.h"

namespace dt {

class GameClock final : public Clock {
 public:
  double Advance() override { return real_ ? realClock_.Advance() : fixed_.Advance(); }
  bool fixedStep() const override { return !real_; }
  void UseRealTime();
  // Forgets the time spent away (paused without focus), so the game does not jump.
  void Restart();

 private:
  FixedClock fixed_{1.0 / 60.0};
  RealClock realClock_;
  bool real_ = false;
};

}  // namespace dt
