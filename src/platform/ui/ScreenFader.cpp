/*
 * Plays fades and callbacks from a queue. The public calls only append commands, and nothing
 * changes on screen until Update works the front one; a timed command stays there, moving alpha_ a
 * little each frame, until Advance reports that it has arrived. OnDisable drops it all.
 */
#include "platform/ui/ScreenFader.h"

#include <cmath>

#include "platform/core/Time.h"

namespace dt {

void ScreenFader::Darken(float seconds) {
  queue_.push_back({Command::Kind::Darken, seconds, nullptr});
}

void ScreenFader::Then(std::function<void()> step) {
  queue_.push_back({Command::Kind::Step, 0, std::move(step)});
}

void ScreenFader::Clear(float seconds) {
  queue_.push_back({Command::Kind::Clear, seconds, nullptr});
}

void ScreenFader::Fade(std::function<void()> step) {
  Darken(fadeTime);
  Then(std::move(step));
  Clear(fadeTime);
}

bool ScreenFader::Advance(float to, float seconds) {
  // A zero or bad time is a cut.
  const float rate =
      seconds > 0 && std::isfinite(seconds) ? worldTime().unscaledDeltaTime / seconds : 1.0f;
  // Limiting to the goal makes the equality below exact. With 0.5 seconds and a 0.125 second
  // frame, going from clear to dark takes four frames.
  alpha_ = to > alpha_ ? std::min(to, alpha_ + rate) : std::max(to, alpha_ - rate);
  return alpha_ == to;
}

void ScreenFader::Update() {
  using Kind = Command::Kind;
  // Each timed command takes at least one frame; steps run as their turn comes.
  bool advanced = false;
  while (!queue_.empty()) {
    Command& head = queue_.front();
    if (head.kind == Kind::Clear && queue_.size() > 1 && queue_[1].kind == Kind::Darken) {
      queue_.pop_front();
      continue;
    }
    if (head.kind == Kind::Step) {
      // Taken off the queue before it runs, since a step that disables the fader empties the queue
      // and would destroy the function being run.
      std::function<void()> step = std::move(head.step);
      queue_.pop_front();
      if (step) step();  // may queue more, or disable the fader
      if (!queue_.empty() && queue_.front().kind == Kind::Clear) return;
      continue;
    }
    if (advanced) return;
    advanced = true;
    if (!Advance(head.kind == Kind::Darken ? 1.0f : 0.0f, head.seconds)) return;
    queue_.pop_front();
  }
}

void ScreenFader::OnDisable() {
  queue_.clear();
  alpha_ = 0;
}

void ScreenFader::Describe(Meta<ScreenFader>& m) {
  m.field("fadeTime", &ScreenFader::fadeTime);
  m.field("color", &ScreenFader::color);
  m.method("Fade", &ScreenFader::FadeOnly);
}

REGISTER_COMPONENT(ScreenFader);

}  // namespace dt
