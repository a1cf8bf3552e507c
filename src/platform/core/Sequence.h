#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the world's
// scheduler. A sequence awaits Wait(seconds) (scaled game time), WaitRealtime(seconds),
// NextFrame(), EndOfFrame(), NextFixedStep(), WaitUntil(predicate) or another Sequence.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace dt {

enum class WaitKind : std::uint8_t { None, Scaled, Realtime, Frame, EndOfFrame, FixedStep, Until };

struct SequenceState;
class Scheduler;

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence runs it inside the caller's sequence until it finishes.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() noexcept {}

  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Scheduler-side record of one running sequence.
struct SequenceState {
  const Scheduler* scheduler = nullptr;  // the world's, whose time the waits count in
  std::coroutine_handle<> root;          // owned; destroyed by the scheduler
  std::coroutine_handle<> resume;        // innermost suspended coroutine
  WaitKind kind = WaitKind::None;
  double until = 0;
  std::uint64_t frameSet = 0;
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;

  void Suspend(WaitKind k, double untilTime, std::coroutine_handle<> h);
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    Arm(h.promise().state, h);
  }
  void await_resume() const noexcept {}
  void Arm(SequenceState* state, std::coroutine_handle<> h) const noexcept;
};
struct UntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    SequenceState* s = h.promise().state;
    s->predicate = std::move(predicate);
    s->Suspend(WaitKind::Until, 0, h);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time (stands still while the time scale is 0).
inline detail::WaitAwaiter Wait(float seconds) {
  return {WaitKind::Scaled, seconds};
}
// Waits `seconds` of real time, paused game or not.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
  return {WaitKind::Realtime, seconds};
}
inline detail::WaitAwaiter NextFrame() {
  return {WaitKind::Frame, 0};
}
inline detail::WaitAwaiter EndOfFrame() {
  return {WaitKind::EndOfFrame, 0};
}
inline detail::WaitAwaiter NextFixedStep() {
  return {WaitKind::FixedStep, 0};
}
// Resumes on the first frame the predicate holds (checked once a frame).
inline detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
  return {std::move(predicate)};
}

}  // namespace dt
