#include "platform/ui/ScreenFader.h"

#include <cmath>

#include "platform/core/Time.h"

namespace dt {

void ScreenFader::Fade(std::function<void()> step) {
  steps_.push_back(std::move(step));
  phase_ = Phase::Darkening;
}

void ScreenFader::Update() {
  if (phase_ == Phase::Idle) return;
  // A zero or bad fade time is a cut.
  const float rate =
      fadeTime > 0 && std::isfinite(fadeTime) ? Time::unscaledDeltaTime / fadeTime : 1.0f;
  if (phase_ == Phase::Darkening) {
    alpha_ = std::min(1.0f, alpha_ + rate);
    if (alpha_ < 1) return;
    // Steps may ask for another fade: those run on the next dark frame.
    std::vector<std::function<void()>> due;
    due.swap(steps_);
    for (auto& step : due)
      if (step) step();
    phase_ = steps_.empty() ? Phase::Clearing : Phase::Darkening;
    return;
  }
  alpha_ = std::max(0.0f, alpha_ - rate);
  if (alpha_ <= 0) phase_ = Phase::Idle;
}

void ScreenFader::OnDisable() {
  steps_.clear();
  phase_ = Phase::Idle;
  alpha_ = 0;
}

void ScreenFader::Describe(Meta<ScreenFader>& m) {
  m.field("fadeTime", &ScreenFader::fadeTime);
  m.field("color", &ScreenFader::color);
  m.method("Fade", &ScreenFader::FadeOnly);
}

REGISTER_COMPONENT(ScreenFader);

}  // namespace dt
