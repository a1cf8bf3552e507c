#pragma once
// Scales a widget (any transform) over time. Tweens run once per frame after the per-frame
// hooks, in scaled time or, with SetIgnoreTimeScale, in real time (UI while paused).
// Starting a scale tween on an object replaces the one already running on it.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace dt {

class GameObject;
class TweenSystem;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce
};

// A weak handle: every call on a finished or cancelled tween does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  // Stops the tween where it is; onComplete does not run.
  void Cancel();
  bool active() const;
  // Runs once when the tween reaches its end (not when cancelled).
  TweenHandle& OnComplete(std::function<void()> fn);
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);

 private:
  friend class TweenSystem;
  TweenHandle(GameObject& target, std::uint32_t slot, std::uint32_t generation);
  // The tweened object's world runs the tween: a handle outliving the object is inert.
  TweenSystem* system() const;
  Ref<GameObject> target_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

class Tween {
 public:
  // From the current scale to `target` over `duration` seconds.
  static TweenHandle ScaleTo(GameObject& go, const Vector3& target, float duration,
                             Ease ease = Ease::OutQuad);
  // Sets the scale to `from` at once, then tweens back to the current scale.
  static TweenHandle ScaleFrom(GameObject& go, const Vector3& from, float duration,
                               Ease ease = Ease::OutQuad);
  // Swells the scale by `punch` and settles back to where it was, over `duration`.
  static TweenHandle PunchScale(GameObject& go, const Vector3& punch, float duration);
  // Cancels every tween on the object.
  static void Cancel(GameObject& go);
  static bool IsTweening(const GameObject& go);
  // The ease curve at `t` in [0, 1]: 0 at 0, 1 at 1.
  static float Evaluate(Ease ease, float t);
};

}  // namespace dt
