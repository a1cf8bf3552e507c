/*
 * Plays named clips on a game object, keeping for each a state with its own time, weight and fade.
 * Play, CrossFade and Blend only set states up; Advance then moves weights and times, gathers the
 * events passed, hands the enabled states to the tracks and sends the events last. Clips and
 * events may be added to the public lists at any time, so the non-const lookups run SyncStates
 * first. OnEnable and OnDisable add the component to the world's AnimationSystem and take it off
 * again.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace dt {

// Default is settled at once from the clip's own loop flag, so Advance never meets it. A state
// without a clip plays once.
void AnimationState::SetWrapMode(WrapMode m) {
  if (m == WrapMode::Default) m = clip_ && clip_->loop() ? WrapMode::Loop : WrapMode::Once;
  wrapMode_ = m;
}

void AnimationEventData::Describe(Meta<AnimationEventData>& m) {
  m.field("clip", &AnimationEventData::clip);
  m.field("time", &AnimationEventData::time);
  m.field("function", &AnimationEventData::function);
}

void Animation::Describe(Meta<Animation>& m) {
  m.field("clips", &Animation::clips);
  m.field("clip", &Animation::clip);
  m.field("playAutomatically", &Animation::playAutomatically);
  m.field("wrapMode", &Animation::wrapMode);
  m.field("events", &Animation::events);
}
REGISTER_COMPONENT(Animation);

// The clip's "name" text wins; otherwise the part after the last slash is used, so "hero/run"
// becomes "run".
std::string Animation::StateNameOf(const AnimationClip& c) {
  if (!c.Text("name").empty()) return c.Text("name");
  const std::string& n = c.name();
  auto slash = n.rfind('/');
  return slash == std::string::npos ? n : n.substr(slash + 1);
}

AnimationState& Animation::AddState(const AnimationClip* c, std::string name) {
  AnimationState& s = states_.emplace_back();
  s.name_ = std::move(name);
  s.clip_ = c;
  // Needs clip_ to be set already, since a Default mode is decided by the clip.
  s.SetWrapMode(wrapMode);
  return s;
}

// Changes are noticed by list length and default clip alone, which keeps the per-frame call cheap.
// Swapping an entry without changing the length goes unnoticed, and states of removed clips stay.
void Animation::SyncStates() {
  // Clips may be set from data or code after construction; pick up what is new.
  if (clips.size() == syncedClips_ && clip == syncedDefault_ && events.size() == syncedEvents_)
    return;
  auto hasClip = [this](const AnimationClip* c) {
    return std::any_of(states_.begin(), states_.end(),
                       [c](const AnimationState& s) { return s.clip_ == c; });
  };
  // A grown list is read from the first new entry: with 3 known and 5 present, entries 3 and 4. A
  // shorter one is read again from 0, and hasClip prevents duplicates.
  for (std::size_t i = clips.size() < syncedClips_ ? 0 : syncedClips_; i < clips.size(); ++i)
    if (clips[i] && !hasClip(clips[i])) AddState(clips[i], StateNameOf(*clips[i]));
  syncedClips_ = clips.size();
  if (clip != syncedDefault_) {
    if (clip && !hasClip(clip)) AddState(clip, StateNameOf(*clip));
    syncedDefault_ = clip;
  }
  if (events.size() != syncedEvents_) {
    // A shorter list adds nothing, because its remaining events are attached already and would
    // fire twice. With 4 known and 6 present, events 4 and 5 are added.
    std::size_t from = events.size() < syncedEvents_ ? events.size() : syncedEvents_;
    syncedEvents_ = events.size();  // before AddEvent, which syncs again
    for (std::size_t i = from; i < events.size(); ++i)
      AddEvent(events[i].clip, events[i].time, events[i].function);
  }
}

// Accepts the state's name or the clip's full name; the state added first wins.
AnimationState* Animation::Find(std::string_view name) {
  SyncStates();
  for (AnimationState& s : states_)
    if (s.name_ == name || (s.clip_ && s.clip_->name() == name)) return &s;
  return nullptr;
}

// Cannot sync, being const, so clips added since the last sync are not found. IsPlaying can live
// with that, as they have no state that could be running.
const AnimationState* Animation::Find(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.name_ == name || (s.clip_ && s.clip_->name() == name)) return &s;
  return nullptr;
}

// Each missing name is logged once per component, whichever operation asks, so a call repeated
// every frame does not flood the log.
AnimationState* Animation::FindOrReport(std::string_view name, const char* op) {
  if (AnimationState* s = Find(name)) return s;
  if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
    reported_.emplace_back(name);
    Log::Error(std::string("Animation.") + op + ": '" + gameObject().Path() + "' has no clip '" +
               std::string(name) + "'");
  }
  return nullptr;
}

// Clears the fade as well, or a leftover one would pull down the weight of a state started again.
// Speed and wrap mode survive.
void Animation::StopState(AnimationState& s) {
  s.enabled = false;
  s.weight = 0;
  s.time = 0;
  s.fadeRate_ = 0;
  s.stopAtZero_ = false;
}

bool Animation::Play() {
  SyncStates();
  if (!clip) {
    Log::Error("Animation.Play: '" + gameObject().Path() + "' has no default clip");
    return false;
  }
  for (AnimationState& s : states_)
    if (s.clip_ == clip) return Play(s.name_);
  return false;
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = FindOrReport(name, "Play");
  if (!target) return false;
  for (AnimationState& s : states_)
    if (&s != target) StopState(s);
  // The target is reset too, so playing a running clip restarts it and drops its fade. One with
  // negative speed then starts from its end.
  StopState(*target);
  target->enabled = true;
  target->weight = 1;
  if (target->speed < 0) target->time = target->length();
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* target = FindOrReport(name, "CrossFade");
  if (!target) return;
  // A target that is already running keeps its time and weight and fades on from there.
  if (!target->enabled) {
    target->enabled = true;
    target->weight = 0;
    target->time = target->speed < 0 ? target->length() : 0.0f;
  }
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    const float goal = &s == target ? 1.0f : 0.0f;
    if (fadeLength <= 0) {
      if (goal == 0) {
        StopState(s);
      } else {
        s.weight = 1;
        s.fadeRate_ = 0;
      }
      continue;
    }
    // A fixed rate (a full 0..1 swing per fade length), so cross-fading to the same clip
    // every frame still finishes in time.
    s.fadeTarget_ = goal;
    s.fadeRate_ = 1.0f / fadeLength;
    // For the target this is false, which also cancels an earlier fade-out that would have stopped
    // it.
    s.stopAtZero_ = goal == 0;
  }
}

// Changes this one state and leaves the others' weights alone. A state blended to 0 stays enabled
// and its time keeps running, unlike one faded out by CrossFade.
void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* s = FindOrReport(name, "Blend");
  if (!s) return;
  if (!s->enabled) {
    s->enabled = true;
    s->weight = 0;
    s->time = 0;
  }
  s->stopAtZero_ = false;
  if (fadeLength <= 0) {
    s->weight = targetWeight;
    s->fadeRate_ = 0;
    return;
  }
  s->fadeTarget_ = targetWeight;
  // The rate is for a full swing from 0 to 1, so going from 0 to 0.5 with a fade length of 1 takes
  // half a second.
  s->fadeRate_ = 1.0f / fadeLength;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = FindOrReport(name, "Stop")) StopState(*s);
}

void Animation::Stop() {
  for (AnimationState& s : states_) StopState(s);
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = FindOrReport(name, "Rewind")) s->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(),
                     [](const AnimationState& s) { return s.enabled; });
}

AnimationState* Animation::GetState(std::string_view name) {
  return FindOrReport(name, "GetState");
}

float Animation::GetClipLength(std::string_view name) {
  AnimationState* s = FindOrReport(name, "GetClipLength");
  return s ? s->length() : 0.0f;
}

void Animation::AddClip(const AnimationClip* c, std::string_view name) {
  if (!c) {
    Log::Error("Animation.AddClip: no clip given on '" + gameObject().Path() + "'");
    return;
  }
  SyncStates();
  std::string n = name.empty() ? StateNameOf(*c) : std::string(name);
  // A name already taken keeps its old clip. One clip may be added under several names.
  for (const AnimationState& s : states_)
    if (s.name_ == n) return;
  AddState(c, std::move(n));
}

void Animation::AddEvent(std::string_view clipName, float time, std::string_view method) {
  AnimationState* s = FindOrReport(clipName, "AddEvent");
  if (!s) return;
  AnimationState::Event e{time, MethodId::Of(method)};
  // Keeps events sorted by time, which CollectEvents relies on to stop early. Those with equal
  // times fire in the order they were added.
  auto at = std::upper_bound(s->events_.begin(), s->events_.end(), e,
                             [](const auto& a, const auto& b) { return a.time < b.time; });
  s->events_.insert(at, e);
}

void Animation::CollectEvents(const AnimationState& s, float from, float to, bool includeEnd) {
  // [from, to): each event fires exactly once as time sweeps past it.
  for (const AnimationState::Event& e : s.events_) {
    if (e.time < from) continue;
    // An event at 1.0 is left out of a step from 0.9 to 1.0 and taken by the next, which starts at
    // 1.0. includeEnd is for a clip that ends there and has no next step.
    if (e.time > to || (e.time == to && !includeEnd)) break;
    dueEvents_.push_back(e.method);
  }
}

void Animation::Advance(float dt) {
  SyncStates();
  dueEvents_.clear();
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    if (s.fadeRate_ > 0) {
      s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget_, s.fadeRate_ * dt);
      // MoveTowards lands exactly on the target, so the equality holds. A finished fade-out stops
      // the state before its time moves, so it fires no more events.
      if (s.weight == s.fadeTarget_) {
        s.fadeRate_ = 0;
        if (s.stopAtZero_) {
          StopState(s);
          continue;
        }
      }
    }
    const float len = s.length();
    const float prev = s.time;
    s.time += dt * s.speed;
    if (s.speed < 0) {  // played backwards: no events, ends at the start
      if (s.time > 0) continue;
      // Stepping below the start wraps to the end: -0.1 in a clip of 2 seconds becomes 1.9.
      if (s.wrapMode_ == WrapMode::Loop && len > 0)
        s.time = Mathf::Repeat(s.time, len);
      else if (s.wrapMode_ == WrapMode::ClampForever)
        s.time = 0;
      else
        StopState(s);
      continue;
    }
    if (s.time < len) {
      CollectEvents(s, prev, s.time, false);
      continue;
    }
    switch (s.wrapMode_) {
      case WrapMode::Loop:
        // A looping clip without length has nothing to wrap or fire.
        if (len <= 0) break;
        // The step is split at the clip's end. In a clip of 2 seconds, going from 1.9 to 2.2 fires
        // events from 1.9 up to 2, wraps to 0.2 and fires those from 0 up to 0.2.
        CollectEvents(s, prev, len, false);
        s.time = Mathf::Repeat(s.time, len);
        CollectEvents(s, 0, s.time, false);
        break;
      case WrapMode::ClampForever:
        // A held state comes back here every frame with prev equal to len; the test keeps its end
        // events from firing again.
        if (prev < len) CollectEvents(s, prev, len, true);
        s.time = len;
        break;
      default:
        CollectEvents(s, prev, len, true);
        // Disabled before the tracks are fed, so a clip that has just ended no longer adds to the
        // pose.
        StopState(s);
        break;
    }
  }
  // Keyframe tracks move the children after the pass, each state by its blend share.
  tracks_.Begin(transform());
  for (const AnimationState& s : states_)
    if (s.enabled) tracks_.Add(s.clip_, s.time, s.weight);
  tracks_.End();
  // Events run after the pass: a receiver may play, stop or deactivate freely.
  for (std::size_t i = 0; i < dueEvents_.size(); ++i) {
    // An event may have deactivated the object; the remaining ones are then dropped.
    if (!gameObject().activeInHierarchy()) break;
    gameObject().SendMessage(dueEvents_[i], {}, SendMessageOptions::DontRequireReceiver);
  }
}

void Animation::OnEnable() {
  if (!registered_) {
    gameObject().world().System<AnimationSystem>().Add(*this);
    registered_ = true;
  }
  // Re-enabling the component resumes where it stood; (re)activating the object starts over.
  if (playAutomatically && !disabledSelf_ && clip) Play();
  disabledSelf_ = false;
}

void Animation::OnDisable() {
  if (registered_) {
    gameObject().world().System<AnimationSystem>().Remove(*this);
    registered_ = false;
  }
  // If the component is still enabled here, the whole object was deactivated. Its states are then
  // stopped, and OnEnable may play the default clip afresh.
  disabledSelf_ = !enabled();
  if (!disabledSelf_) Stop();
}

}  // namespace dt
