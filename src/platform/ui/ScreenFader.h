#pragma once
// The screen fader: darkens the whole screen, runs steps while it is dark (a rider
// mounts, a vehicle is swapped), then clears it again. Its work is a queue run in order:
// darken over some seconds, run a step, clear over some seconds. A darkening queued right
// behind a clearing takes over at once, so the screen waits at dark instead of flashing.
// Real time, so it also runs while the game is paused. Drawn over every canvas. Disabling
// it clears the screen at once and drops the queue (the steps' objects may be going too).
#include <deque>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class ScreenFader : public Behaviour {
 public:
  // --- scene data ---
  float fadeTime = 0.4f;  // seconds to dark, and again to clear, for Fade
  Color color{0, 0, 0, 1};

  // Queues: darken over `seconds` (from wherever the screen is; 0 or less: a cut).
  void Darken(float seconds);
  // Queues a step; it runs in the frame its turn comes, the screen as dark as the queue
  // left it. A clearing right behind it starts in the next frame, so the dark is seen.
  void Then(std::function<void()> step);
  // Queues: clear over `seconds`.
  void Clear(float seconds);
  // Darken over fadeTime, run `step` when dark, clear over fadeTime.
  void Fade(std::function<void()> step);
  // Named-call form for buttons and scene scripts: a fade with no step.
  void FadeOnly() { Fade(nullptr); }
  // 0 clear .. 1 dark.
  float alpha() const { return alpha_; }
  bool fading() const { return !queue_.empty(); }

  void Update() override;
  void OnDisable() override;
  static void Describe(Meta<ScreenFader>& m);

 private:
  struct Command {
    enum class Kind { Darken, Step, Clear } kind;
    float seconds = 0;
    std::function<void()> step;
  };
  // Moves alpha towards `to` at 1 / seconds per second; true once it is there.
  bool Advance(float to, float seconds);
  std::deque<Command> queue_;
  float alpha_ = 0;
};

}  // namespace dt
