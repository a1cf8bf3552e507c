/*
 * Steps scale tweens held in a slot array and gives callers handles to them. Start fills a slot
 * and returns its index with the slot's generation; each handle call goes through Get, which
 * rejects a generation that no longer matches. Update advances the active slots, writes the scale
 * through Apply, and frees a finished slot before running its callback, which may itself start or
 * cancel tweens.
 */
#include "platform/kits/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace dt {

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() = default;

TweenSystem::Data* TweenSystem::Get(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots_.size()) return nullptr;
  Data& d = slots_[slot];
  return d.active && d.generation == generation ? &d : nullptr;
}

// Raising the generation makes every handle to the old tween stale before the slot is reused. Call
// it only on an active slot: a second call would list the slot as free twice, and two tweens would
// share it.
void TweenSystem::Free(std::uint32_t slot) {
  Data& d = slots_[slot];
  d.active = false;
  d.target.reset();
  d.onComplete = nullptr;
  ++d.generation;
  free_.push_back(slot);
}

TweenHandle TweenSystem::Start(GameObject& go, Kind kind, const Vector3& value, float duration,
                               Ease ease) {
  CancelAll(go);
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Data& d = slots_[slot];
  const std::uint32_t gen = d.generation;
  // Resets all fields left by the last user, but the generation must survive or old handles would
  // match again.
  d = Data{};
  d.generation = gen;
  d.target = &go;
  d.kind = kind;
  d.duration = std::max(0.0f, duration);
  d.ease = ease;
  d.active = true;
  // pass_ is at least 1 during any update, so 0 marks a tween that may run in the next pass.
  d.startPass = updating_ ? pass_ : 0;
  const Vector3 current = go.transform().localScale();
  if (kind == Kind::From) {
    d.from = value;
    d.to = current;
    // Set at once, even if a delay is added later through the handle.
    go.transform().SetLocalScale(value);
  } else {
    d.to = value;
  }
  return TweenHandle(go, slot, gen);
}

void TweenSystem::CancelAll(const GameObject& go) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].active && slots_[i].target.get() == &go) Free(i);
}

bool TweenSystem::Has(const GameObject& go) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [&go](const Data& d) { return d.active && d.target.get() == &go; });
}

std::size_t TweenSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Data& d) { return d.active; }));
}

void TweenSystem::OnSceneUnload() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].active) Free(i);
}

void TweenSystem::Apply(Data& d, float t) {
  Transform& tr = d.target->transform();
  if (d.kind == Kind::Punch) {
    // The sine is 0 at both ends and 1 halfway: a punch of 0.2 on a scale of 1 peaks at 1.2 and
    // returns to 1. The ease is not used here.
    tr.SetLocalScale(d.from + d.to * std::sin(Mathf::PI * t));
    return;
  }
  const float e = Tween::Evaluate(d.ease, t);
  tr.SetLocalScale(d.from + (d.to - d.from) * e);
}

void TweenSystem::Update(float dt) {
  ++pass_;
  updating_ = true;
  // Slots added by callbacks lie beyond this count and wait for the next frame; startPass does the
  // same for reused ones.
  const std::size_t n = slots_.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    Data& d = slots_[i];
    if (!d.active || d.startPass == pass_) continue;  // started by a callback: next frame
    if (!d.target) {                                  // its object is gone
      Free(i);
      continue;
    }
    float step = d.ignoreTimeScale ? world_.time().unscaledDeltaTime : dt;
    if (d.delay > 0) {
      d.delay -= step;
      if (d.delay > 0) continue;
      // Time beyond the delay goes into the tween: with 0.05 s of delay and frames of 0.03 s, the
      // second frame ends 0.01 s past it, so the tween starts with 0.01 s.
      step = -d.delay;
      d.delay = 0;
    }
    if (!d.started) {
      d.started = true;
      // Read only after the delay, so the tween starts from the scale the object has by then.
      if (d.kind != Kind::From) d.from = d.target->transform().localScale();
    }
    d.elapsed += step;
    const bool done = d.elapsed >= d.duration - 1e-5f;
    // A zero duration is done on its first step, so the division never sees it. Passing exactly 1
    // lands on the end value.
    Apply(d, done ? 1.0f : d.elapsed / d.duration);
    if (!done) continue;
    std::function<void()> callback = std::move(d.onComplete);
    Free(i);  // `d` may move once the callback starts tweens
    if (callback) callback();
  }
  updating_ = false;
}

// --- handle -----------------------------------------------------------------------------

TweenHandle::TweenHandle(GameObject& target, std::uint32_t slot, std::uint32_t generation)
    : target_(&target), slot_(slot), generation_(generation) {}

// Null once the object is gone or its world has no tween system, which turns every handle call
// into a no-op.
TweenSystem* TweenHandle::system() const {
  GameObject* go = target_.get();
  return go ? go->world().FindSystem<TweenSystem>() : nullptr;
}

void TweenHandle::Cancel() {
  if (TweenSystem* s = system())
    if (s->Get(slot_, generation_)) s->Free(slot_);
}

bool TweenHandle::active() const {
  TweenSystem* s = system();
  return s && s->Get(slot_, generation_);
}

// Replaces a callback set earlier; on a finished tween, `fn` is dropped without being run.
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (TweenSystem* s = system())
    if (auto* d = s->Get(slot_, generation_)) d->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  if (TweenSystem* s = system())
    if (auto* d = s->Get(slot_, generation_)) d->ignoreTimeScale = ignore;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenSystem* s = system())
    if (auto* d = s->Get(slot_, generation_)) d->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenSystem* s = system())
    if (auto* d = s->Get(slot_, generation_)) d->ease = ease;
  return *this;
}

}  // namespace dt
