/*
 * Runs coroutines from wait to wait and calls component methods after a delay. Start takes over a
 * coroutine frame and runs it; at a wait the awaiter records kind, deadline and handle in the
 * entry's SequenceState, and the matching Resume pass continues it once due. Stopping only marks
 * entries, and Sweep later destroys the marked and finished ones. Delayed calls have their own
 * list, served at the end of ResumeFrame. The frame number comes from SetFrame and must rise for
 * the waits in ResumeFrame to end.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace dt {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A nested sequence passes control straight back to the parent awaiting it; only the root marks
  // the entry done, and the noop handle returns to Resume.
  if (p.continuation) return p.continuation;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

void SequenceState::Suspend(WaitKind k, double untilTime, std::coroutine_handle<> h) {
  kind = k;
  until = untilTime;
  resume = h;
  // ResumeFrame compares this stamp, so even Wait(0) lasts until a later frame.
  if (scheduler) frameSet = scheduler->frame();
}

void detail::WaitAwaiter::Arm(SequenceState* state, std::coroutine_handle<> h) const noexcept {
  double base = 0;
  const Time& time = state->scheduler->time();
  if (kind == WaitKind::Scaled) base = time.time;
  if (kind == WaitKind::Realtime) base = time.realtimeSinceStartup;
  // The deadline is absolute: Wait(0.5) at time 10 sets until to 10.5.
  state->Suspend(kind, base + seconds, h);
}

Scheduler::~Scheduler() {
  Clear();
}

void Scheduler::Start(Component& owner, std::string_view name, Sequence seq) {
  if (!seq.valid()) return;
  auto entry = std::make_unique<Entry>();
  Sequence::Handle h = seq.Release();
  entry->state.scheduler = this;
  entry->state.root = h;
  entry->state.resume = h;
  entry->owner = &owner;
  entry->ownerHandle = owner.handle();
  entry->go = &owner.gameObject();
  entry->name = std::string(name);
  // Awaiters reach the state through the promise, so this must precede the first Resume. The entry
  // is on the heap, so its address survives growth of entries_.
  h.promise().state = &entry->state;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  Resume(e);
}

void Scheduler::Resume(Entry& e) {
  if (e.state.done || e.state.stopped) return;
  e.state.kind = WaitKind::None;
  std::coroutine_handle<> h = e.state.resume;
  // A count, not a flag, because a running sequence may start another; Sweep does nothing until it
  // is back at 0.
  ++running_;
  h.resume();
  --running_;
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
  // Marks only, since the sequence may be the one now running and its frame cannot be destroyed
  // under it.
  for (auto& e : entries_)
    if (e->owner == &owner && e->name == name) e->state.stopped = true;
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& e : entries_)
    if (e->owner == &owner) e->state.stopped = true;
}

void Scheduler::StopAllOf(const GameObject& go) {
  for (auto& e : entries_)
    if (e->go == &go) e->state.stopped = true;
}

int Scheduler::Running(const Component& owner) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e->owner == &owner && !e->state.done && !e->state.stopped) ++n;
  return n;
}

void Scheduler::ResumeKind(bool (*due)(const Entry&, std::uint64_t, const Time&)) {
  // Sequences started during this pass ran to their first wait already: skip them.
  const std::size_t n = entries_.size();
  // Goes by index because resumed code may call Start and reallocate the vector; the Entry itself
  // stays put.
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.state.done || e.state.stopped) continue;
    if (!Object::Resolve(e.ownerHandle)) {
      e.state.stopped = true;
      continue;
    }
    if (due(e, frame_, time_)) Resume(e);
  }
}

void Scheduler::ResumeFixed() {
  ResumeKind([](const Entry& e, std::uint64_t, const Time&) {
    return e.state.kind == WaitKind::FixedStep;
  });
}

void Scheduler::ResumeFrame() {
  ResumeKind([](const Entry& e, std::uint64_t frame, const Time& time) {
    const SequenceState& s = e.state;
    switch (s.kind) {
      case WaitKind::Scaled:
        return time.time >= s.until && s.frameSet < frame;
      case WaitKind::Realtime:
        return time.realtimeSinceStartup >= s.until && s.frameSet < frame;
      case WaitKind::Frame:
        return s.frameSet < frame;
      case WaitKind::Until:
        return s.frameSet < frame && s.predicate && s.predicate();
      default:
        return false;
    }
  });

  // Delayed calls: entries added while calling are handled from the next frame on.
  const std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || time_.time < invokes_[i].due) continue;
    Component* owner = static_cast<Component*>(Object::Resolve(invokes_[i].ownerHandle));
    if (!owner || owner->destroyed()) {
      invokes_[i].cancelled = true;
      continue;
    }
    MethodId method = invokes_[i].method;
    // The next due time builds on the old one, so lateness does not add up: due 2.0 with rate 0.5,
    // run at 2.1, gives 2.5. The floor keeps a zero rate advancing. A one-shot is cancelled before
    // its call, so IsInvoking inside the method no longer counts it.
    if (invokes_[i].rate >= 0)
      invokes_[i].due += std::max(invokes_[i].rate, 1e-4f);
    else
      invokes_[i].cancelled = true;
    owner->CallMethod(method, {});  // may add or cancel entries: index access stays valid
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scheduler::ResumeEndOfFrame() {
  ResumeKind([](const Entry& e, std::uint64_t, const Time&) {
    return e.state.kind == WaitKind::EndOfFrame;
  });
}

void Scheduler::Sweep() {
  if (running_ > 0) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    if (!e->state.done && !e->state.stopped) return false;
    if (e->state.root) e->state.root.destroy();
    return true;
  });
}

void Scheduler::Clear() {
  // Must not run from inside a sequence: unlike Sweep, this does not look at running_.
  for (auto& e : entries_)
    if (e->state.root) e->state.root.destroy();
  entries_.clear();
  invokes_.clear();
}

void Scheduler::Invoke(Component& owner, MethodId method, float delay, float rate) {
  // Counts in scaled time, so a time scale of 0 holds the call back.
  invokes_.push_back({&owner, owner.handle(), method, time_.time + delay, rate, false});
}

void Scheduler::CancelInvoke(const Component& owner, MethodId method) {
  for (auto& e : invokes_)
    if (e.owner == &owner && (!method.valid() || e.method == method)) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, MethodId method) const {
  for (const auto& e : invokes_)
    if (!e.cancelled && e.owner == &owner && (!method.valid() || e.method == method)) return true;
  return false;
}

void Scheduler::CancelInvokesOf(const Component& owner) {
  // Works because a default MethodId is invalid, which CancelInvoke takes as every method.
  CancelInvoke(owner, MethodId{});
}

}  // namespace dt
