/*
 * Thin entry points that pass each request to the tween system of the object's own world, which
 * holds the running tweens. Evaluate stands apart: it is a pure function from progress to eased
 * progress and needs no system.
 */
#include "platform/kits/Tween.h"

#include <cmath>

#include "platform/kits/TweenSystem.h"

namespace dt {

TweenHandle Tween::ScaleTo(GameObject& go, const Vector3& target, float duration, Ease ease) {
  return go.world().System<TweenSystem>().Start(go, TweenSystem::Kind::To, target, duration, ease);
}

TweenHandle Tween::ScaleFrom(GameObject& go, const Vector3& from, float duration, Ease ease) {
  return go.world().System<TweenSystem>().Start(go, TweenSystem::Kind::From, from, duration, ease);
}

TweenHandle Tween::PunchScale(GameObject& go, const Vector3& punch, float duration) {
  return go.world().System<TweenSystem>().Start(go, TweenSystem::Kind::Punch, punch, duration,
                                                Ease::Linear);
}

void Tween::Cancel(GameObject& go) {
  // Looked up without requiring one: if the world has no tween system there is nothing to cancel.
  if (TweenSystem* s = go.world().FindSystem<TweenSystem>()) s->CancelAll(go);
}

bool Tween::IsTweening(const GameObject& go) {
  TweenSystem* s = go.world().FindSystem<TweenSystem>();
  return s && s->Has(go);
}

float Tween::Evaluate(Ease ease, float t) {
  // Progress outside the range is held at the ends, so a late frame cannot overshoot.
  t = Mathf::Clamp01(t);
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InSine:
      return 1.0f - std::cos(t * Mathf::PI / 2.0f);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(Mathf::PI * t) - 1.0f) / 2.0f;
    case Ease::InBack:
      // Dips below 0 before rising, about -0.09 at t = 0.5; OutBack mirrors it and reaches about
      // 1.09 there, so scales briefly pass their end values.
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutBounce: {
      // Four parabolas that meet at 1, since n1 is d1 squared; their low points climb from 0
      // through 0.75 and 0.9375 to 0.984375. For t = 0.5 the second applies: t becomes about
      // -0.045 and the result about 0.766.
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1.0f / d1) return n1 * t * t;
      if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace dt
