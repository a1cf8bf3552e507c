#pragma once
// The screen fader: darkens the whole screen over `fadeTime`, runs a step while it is
// dark (a rider mounts, a vehicle is swapped), then clears it again. Real time, so it
// also runs while the game is paused. Drawn over every canvas. Disabling it clears the
// screen at once and drops the steps not yet run (their objects may be going too).
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class ScreenFader : public Behaviour {
 public:
  // --- scene data ---
  float fadeTime = 0.4f;  // seconds to dark, and again to clear
  Color color{0, 0, 0, 1};

  // Starts darkening; `step` runs once, in the frame the screen is fully dark. A fade
  // asked for while one runs waits at dark for the running one's step, then runs its own.
  void Fade(std::function<void()> step);
  // Named-call form for buttons and scene scripts: a fade with no step.
  void FadeOnly() { Fade(nullptr); }
  // 0 clear .. 1 dark.
  float alpha() const { return alpha_; }
  bool fading() const { return phase_ != Phase::Idle; }

  void Update() override;
  void OnDisable() override;
  static void Describe(Meta<ScreenFader>& m);

 private:
  enum class Phase { Idle, Darkening, Clearing };
  Phase phase_ = Phase::Idle;
  float alpha_ = 0;
  std::vector<std::function<void()>> steps_;
};

}  // namespace dt
