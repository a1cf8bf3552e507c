/*
 * Plays a script's events as an input device. Events wait in two sorted lists, one by frame and
 * one by time, each with an index to its next entry. Poll advances the clock, applies what is due
 * from both lists, and merges the held buttons, keys and axes into the shared state. Those values
 * persist between polls until another event or a pending release changes them. Queue inserts
 * further events while the script runs, even from a handler that a click has set off.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace dt {

namespace {
// Time events are due once the elapsed time reaches them, allowing for the rounding of
// summed frame times (150 frames of 1/60 s reach 2.5 s).
constexpr double kTimeSlack = 1e-6;
// Applied frame events are dropped in batches of at least this many.
constexpr std::size_t kDropApplied = 256;
}  // namespace

// order_ numbers the events across both lists, so Poll can restore source order between them. The
// stable sorts keep it among events with equal frames or times.
ScriptedInput::ScriptedInput(World& world, InputScript script)
    : world_(world), pointer_(PointerTarget::Create(world)) {
  for (ScriptEvent& e : script.events) {
    if (e.atTime)
      byTime_.push_back({order_++, std::move(e)});
    else
      byFrame_.push_back({order_++, std::move(e)});
  }
  std::stable_sort(byFrame_.begin(), byFrame_.end(),
                   [](const Entry& a, const Entry& b) { return a.event.frame < b.event.frame; });
  std::stable_sort(byTime_.begin(), byTime_.end(),
                   [](const Entry& a, const Entry& b) { return a.event.time < b.event.time; });
  pressedAt_.fill(-1);
  keyPressedAt_.fill(-1);
}

void ScriptedInput::Queue(ScriptEvent e) {
  using A = ScriptEvent::Action;
  const bool usesButton = e.action == A::Press || e.action == A::Release || e.action == A::Tap;
  const bool usesKey = e.action == A::Key || e.action == A::KeyPress || e.action == A::KeyRelease;
  if ((e.action == A::Axis && !e.axis.valid()) || (usesButton && !e.button.valid()) ||
      (usesKey && e.key == KeyCode::None)) {
    Log::Error("ScriptedInput: an event without a valid axis, button or key was dropped");
    return;
  }
  e.atTime = false;
  // The given frame is relative, with 0 meaning the next Poll: if frame_ is 10, a 2 becomes 13.
  e.frame += frame_ + 1;
  // Waiting until the applied events are at least half the list keeps the erasing cheap on
  // average. With 256 applied, a list of 500 is trimmed and one of 600 is not.
  if (nextFrame_ >= kDropApplied && nextFrame_ * 2 >= byFrame_.size()) {
    byFrame_.erase(byFrame_.begin(), byFrame_.begin() + static_cast<std::ptrdiff_t>(nextFrame_));
    nextFrame_ = 0;
  }
  Entry entry{order_++, std::move(e)};
  // upper_bound places the event behind those of the same frame, so they run in the order queued.
  // The search starts at the first event not yet applied.
  auto at = std::upper_bound(byFrame_.begin() + static_cast<std::ptrdiff_t>(nextFrame_),
                             byFrame_.end(), entry.event.frame,
                             [](long long f, const Entry& x) { return f < x.event.frame; });
  byFrame_.insert(at, std::move(entry));
}

// A final tap can still be held when this turns true; the next Poll releases it.
bool ScriptedInput::finished() const {
  return nextFrame_ == byFrame_.size() && nextTime_ == byTime_.size();
}

void ScriptedInput::Poll(JoystickState& state) {
  ++frame_;
  // The first frame adds nothing, so times count from it: with frames of 0.25 s, an event at 0.5
  // is due in frame 2.
  if (frame_ > 0) elapsed_ += world_.time().unscaledDeltaTime;
  // Taps, and releases in the frame of their press, end now.
  for (int i = 0; i < kInputCount; ++i)
    if (releaseNext_[i]) held_[i] = releaseNext_[i] = false;
  for (int i = 0; i < kKeyCount; ++i)
    if (keyReleaseNext_[i]) keys_[i] = keyReleaseNext_[i] = false;

  for (;;) {
    const Entry* f = nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].event.frame <= frame_
                         ? &byFrame_[nextFrame_]
                         : nullptr;
    const Entry* t =
        nextTime_ < byTime_.size() && byTime_[nextTime_].event.time <= elapsed_ + kTimeSlack
            ? &byTime_[nextTime_]
            : nullptr;
    if (!f && !t) break;
    if (f && (!t || f->order < t->order)) {
      // The index moves on before Apply, because a click handler may call Queue, which can trim or
      // reallocate the list.
      ++nextFrame_;
      Apply(f->event);
    } else {
      ++nextTime_;
      Apply(t->event);
    }
  }

  for (int i = 0; i < kInputCount; ++i) {
    if (held_[i]) state.buttons[i] = true;
    if (axes_[i] != 0 && std::fabs(axes_[i]) > std::fabs(state.axes[i])) state.axes[i] = axes_[i];
  }
  for (int i = 0; i < kKeyCount; ++i)
    if (keys_[i]) state.keys[i] = true;
}

void ScriptedInput::Apply(const ScriptEvent& e) {
  const int b = e.button.index();
  const int k = static_cast<int>(e.key);
  switch (e.action) {
    case ScriptEvent::Action::Axis:
      axes_[e.axis.index()] = e.value;
      break;
    case ScriptEvent::Action::Press:
      held_[b] = true;
      releaseNext_[b] = false;
      pressedAt_[b] = frame_;
      break;
    case ScriptEvent::Action::Release:
      // A button pressed and released in frame 5 stays held for that poll and comes up in frame 6;
      // otherwise the press would never be seen.
      if (held_[b] && pressedAt_[b] == frame_)
        releaseNext_[b] = true;
      else
        held_[b] = false;
      break;
    case ScriptEvent::Action::Tap:
      held_[b] = releaseNext_[b] = true;
      pressedAt_[b] = frame_;
      break;
    case ScriptEvent::Action::Click: {
      std::string path = e.path;  // the click's handlers may queue events and move `e`
      // A click without a pointer target counts as failed too.
      if (!pointer_ || !pointer_->Click(path)) ++failedClicks_;
      break;
    }
    case ScriptEvent::Action::Key:
      keys_[k] = keyReleaseNext_[k] = true;
      break;
    case ScriptEvent::Action::KeyPress:
      keys_[k] = true;
      keyReleaseNext_[k] = false;
      keyPressedAt_[k] = frame_;
      break;
    case ScriptEvent::Action::KeyRelease:
      if (keys_[k] && keyPressedAt_[k] == frame_)
        keyReleaseNext_[k] = true;
      else
        keys_[k] = false;
      break;
    case ScriptEvent::Action::PointerDown:
      if (pointer_) pointer_->Down(e.point);
      break;
    case ScriptEvent::Action::PointerMove:
      if (pointer_) pointer_->Move(e.point);
      break;
    case ScriptEvent::Action::PointerUp:
      if (pointer_) pointer_->Up(e.point);
      break;
  }
}

}  // namespace dt
