/*
 * Runs a state machine over animation clips: parameters feed transition conditions, and the state
 * or cross-fading pair of states that results drives the keyframe tracks. Build turns the
 * name-based controller description into index-linked params_, states_ and any_, on first use or
 * through Rebuild. Setters only write params_; Advance later tests transitions, moves the clocks
 * and hands clips with weights to tracks_. current_ stays the source until a fade ends, and next_
 * is -1 when none runs. OnEnable and OnDisable join and leave the AnimationSystem that calls
 * Advance.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace dt {

void Animator::Describe(Meta<Animator>& m) {
  m.field("controller", &Animator::controller);
  m.field("speed", &Animator::speed);
}
REGISTER_COMPONENT(Animator);

int Animator::StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs and builds
  for (char c : name) {
    // Through unsigned char, so bytes above 127 hash the same whether plain char is signed or not.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

namespace {
// Gives the name getters something to return by reference when there is no state; a temporary
// would dangle.
const std::string& Empty() {
  static const std::string e;
  return e;
}
bool IsBoolish(AnimatorParameterType t) {
  return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}
}  // namespace

std::string Animator::Label(int id, std::string_view name) {
  return name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'";
}

// One line per id until the next Build, so a bad call made every frame does not flood the log.
// States and parameters share the list: an id reported for one stays silent for the other.
void Animator::ReportOnce(int id, const std::string& line) {
  if (std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return;
  reported_.push_back(id);
  Log::Error(line);
}

void Animator::Rebuild() {
  built_ = false;
  Build();
}

void Animator::Build() {
  // Set before the work, so EnsureBuilt does nothing from here on.
  built_ = true;
  params_.clear();
  states_.clear();
  any_.clear();
  reported_.clear();
  current_ = next_ = -1;
  currentTime_ = nextTime_ = transitionElapsed_ = transitionDuration_ = 0;
  const std::string where = "Animator on '" + gameObject().Path() + "'";

  // Parameters come first, then all states, then transitions, because Compile resolves names to
  // indices in the finished lists. Those indices hold because neither list changes until the next
  // Build.
  for (const AnimatorParameter& p : controller.parameters) {
    Param rt{StringToHash(p.name), p.name, p.type};
    if (IsBoolish(p.type))
      rt.f = p.defaultValue != 0 ? 1.0f : 0.0f;
    else if (p.type == AnimatorParameterType::Int)
      rt.i = static_cast<int>(p.defaultValue);
    else
      rt.f = p.defaultValue;
    bool clash =
        std::any_of(params_.begin(), params_.end(), [&](const Param& q) { return q.id == rt.id; });
    // Ids are compared, not names. The first entry wins and later ones are dropped with an error.
    if (clash) {
      Log::Error(where + ": parameter '" + p.name + "' is listed twice");
      continue;
    }
    params_.push_back(std::move(rt));
  }
  for (const AnimatorStateDesc& s : controller.states) {
    int id = StringToHash(s.name);
    if (FindState(id) >= 0) {
      Log::Error(where + ": state '" + s.name + "' is listed twice");
      continue;
    }
    float len = s.clip ? s.clip->length() : s.length;
    // A length of zero or less becomes 1, so dividing by length for normalized time is always
    // defined.
    states_.push_back({id, s.name, s.speed, len > 0 ? len : 1.0f, {}, s.clip});
  }
  auto stateIndex = [&](const std::string& name) { return FindState(StringToHash(name)); };
  for (const AnimatorTransition& t : controller.transitions) {
    int from = stateIndex(t.from);
    if (from < 0) {
      Log::Error(where + ": transition from unknown state '" + t.from + "'");
      continue;
    }
    Transition rt;
    if (Compile(t, from, &rt)) states_[static_cast<std::size_t>(from)].transitions.push_back(rt);
  }
  for (const AnimatorTransition& t : controller.anyState) {
    Transition rt;
    if (Compile(t, -1, &rt)) any_.push_back(rt);
  }
  if (states_.empty()) return;
  // The first state is the fallback, also when the named default does not exist.
  current_ = 0;
  if (!controller.defaultState.empty()) {
    int d = stateIndex(controller.defaultState);
    if (d < 0)
      Log::Error(where + ": default state '" + controller.defaultState + "' does not exist");
    else
      current_ = d;
  }
}

// Turns one described transition into indices. On false the caller drops the whole transition, so
// a half-filled `out` is never used; a rejected condition thus disables the transition instead of
// loosening it.
bool Animator::Compile(const AnimatorTransition& t, int from, Transition* out) {
  const std::string where = "Animator on '" + gameObject().Path() + "': transition " +
                            (from < 0 ? std::string("from any state") : "from '" + t.from + "'") +
                            " to '" + t.to + "'";
  out->to = FindState(StringToHash(t.to));
  if (out->to < 0) {
    Log::Error(where + ": unknown target state");
    return false;
  }
  // With neither, Holds would have nothing to wait for and the transition would fire at once.
  if (t.conditions.empty() && !t.hasExitTime) {
    Log::Error(where + ": needs a condition or an exit time");
    return false;
  }
  out->duration = std::max(0.0f, t.duration);
  out->hasExitTime = t.hasExitTime;
  out->exitTime = t.exitTime;
  out->canTransitionToSelf = t.canTransitionToSelf;
  for (const AnimatorCondition& c : t.conditions) {
    int id = StringToHash(c.parameter);
    auto it =
        std::find_if(params_.begin(), params_.end(), [id](const Param& p) { return p.id == id; });
    if (it == params_.end()) {
      Log::Error(where + ": unknown parameter '" + c.parameter + "'");
      return false;
    }
    // Bools and triggers are stored as 0 or 1, so ordering modes are refused for them, while
    // numbers refuse If and IfNot. Triggers are narrowed further to If, and floats lose the exact
    // comparisons.
    bool boolMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
    bool fits = IsBoolish(it->type) ? (boolMode || c.mode == AnimatorConditionMode::Equals ||
                                       c.mode == AnimatorConditionMode::NotEqual)
                                    : !boolMode;
    if (it->type == AnimatorParameterType::Trigger && c.mode != AnimatorConditionMode::If)
      fits = false;
    if (it->type == AnimatorParameterType::Float &&
        (c.mode == AnimatorConditionMode::Equals || c.mode == AnimatorConditionMode::NotEqual))
      fits = false;
    if (!fits) {
      Log::Error(where + ": condition on '" + c.parameter + "' cannot use that mode");
      return false;
    }
    out->conditions.push_back({static_cast<int>(it - params_.begin()), c.mode, c.threshold});
  }
  return true;
}

int Animator::FindState(int id) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].id == id) return static_cast<int>(i);
  return -1;
}

bool Animator::Holds(const Transition& t) const {
  // Without this, an any-state transition whose condition stays true would restart its own target
  // again and again.
  if (t.to == current_ && !t.canTransitionToSelf) return false;
  if (t.hasExitTime) {
    const State& s = states_[static_cast<std::size_t>(current_)];
    // The clock is not wrapped for loops, so once reached the exit time stays reached. With length
    // 2 and exitTime 0.75 the state may leave from 1.5 seconds on.
    if (currentTime_ / s.length < t.exitTime) return false;
  }
  // Conditions are joined by "and": the first that fails ends the test.
  for (const Condition& c : t.conditions) {
    const Param& p = params_[static_cast<std::size_t>(c.param)];
    const float v = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Begin(const Transition& t) {
  // Only the triggers this transition tests are cleared; others stay set for a later one.
  for (const Condition& c : t.conditions) {  // the transition consumes its triggers
    Param& p = params_[static_cast<std::size_t>(c.param)];
    if (p.type == AnimatorParameterType::Trigger) p.f = 0;
  }
  StartTransition(t.to, t.duration);
}

// Zero duration switches at once and ends any running fade. Otherwise current_ keeps playing as
// the source while the target starts from 0; a fade already running is replaced and its old target
// forgotten.
void Animator::StartTransition(int to, float duration) {
  if (duration <= 0) {
    current_ = to;
    currentTime_ = 0;
    next_ = -1;
    return;
  }
  next_ = to;
  nextTime_ = 0;
  transitionElapsed_ = 0;
  transitionDuration_ = duration;
}

// List order is priority: the first transition that holds is taken and the rest are not tested.
bool Animator::TryTransitions(const std::vector<Transition>& list) {
  for (const Transition& t : list)
    if (Holds(t)) {
      Begin(t);
      return true;
    }
  return false;
}

void Animator::Advance(float dt) {
  EnsureBuilt();
  if (current_ < 0) return;
  const float step = dt * speed;
  // Nothing is tested while a fade runs, so only Play, CrossFade or Rebuild can interrupt one.
  // Any-state transitions go first, and at most one transition starts per call.
  if (next_ < 0 && !TryTransitions(any_))
    TryTransitions(states_[static_cast<std::size_t>(current_)].transitions);
  currentTime_ += step * states_[static_cast<std::size_t>(current_)].speed;
  if (next_ >= 0) {
    nextTime_ += step * states_[static_cast<std::size_t>(next_)].speed;
    // Fade time follows the animator's speed but not the states' own speeds. With duration 0.25
    // and steps of 0.1, the target's share is 0.4, then 0.8, and the third step completes the
    // switch.
    transitionElapsed_ += step;
    if (transitionElapsed_ >= transitionDuration_) {
      current_ = next_;
      // The target's clock carries over, so its clip goes on from where the fade had brought it.
      currentTime_ = nextTime_;
      next_ = -1;
    }
  }
  // Keyframe tracks: the state playing, and the one a transition brings in by its share.
  const float in = next_ >= 0 && transitionDuration_ > 0
                       ? std::min(1.0f, transitionElapsed_ / transitionDuration_)
                       : 0.0f;
  // Looping clips wrap into their length; everything else holds at the end. The stored clocks
  // themselves keep growing.
  auto clipTime = [](const State& s, float t) {
    return s.clip && s.clip->loop() ? Mathf::Repeat(t, s.length) : std::min(t, s.length);
  };
  tracks_.Begin(transform());
  const State& cur = states_[static_cast<std::size_t>(current_)];
  tracks_.Add(cur.clip, clipTime(cur, currentTime_), 1 - in);
  if (next_ >= 0) {
    const State& nxt = states_[static_cast<std::size_t>(next_)];
    tracks_.Add(nxt.clip, clipTime(nxt, nextTime_), in);
  }
  tracks_.End();
}

void Animator::Play(std::string_view state, float normalizedTime) {
  EnsureBuilt();
  int id = StringToHash(state);
  int s = FindState(id);
  if (s < 0) {
    ReportOnce(id, "Animator.Play: '" + gameObject().Path() + "' has no state " + Label(id, state));
    return;
  }
  // Cancels a running fade. The pose follows at the next Advance, since only that feeds tracks_.
  current_ = s;
  currentTime_ = normalizedTime * states_[static_cast<std::size_t>(s)].length;
  next_ = -1;
}

void Animator::Play(int stateId, float normalizedTime) {
  EnsureBuilt();
  if (FindState(stateId) < 0) {
    ReportOnce(stateId,
               "Animator.Play: '" + gameObject().Path() + "' has no state " + Label(stateId, {}));
    return;
  }
  // Goes through the name, which hashes back to the same id, so both overloads share one path.
  Play(states_[static_cast<std::size_t>(FindState(stateId))].name, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration) {
  EnsureBuilt();
  int id = StringToHash(state);
  int s = FindState(id);
  if (s < 0) {
    ReportOnce(
        id, "Animator.CrossFade: '" + gameObject().Path() + "' has no state " + Label(id, state));
    return;
  }
  if (current_ < 0) current_ = s;
  StartTransition(s, duration);
}

// Shared lookup behind the getters and setters. Bool and trigger accept each other's calls, other
// types must match exactly. On null, which is already reported, setters do nothing and getters
// return 0 or false. The pointer is into params_, so do not keep it across a Build.
Animator::Param* Animator::FindParam(int id, std::string_view name, AnimatorParameterType want,
                                     const char* op) {
  EnsureBuilt();
  for (Param& p : params_)
    if (p.id == id) {
      bool fits = p.type == want || (IsBoolish(p.type) && IsBoolish(want));
      if (fits) return &p;
      ReportOnce(id, std::string("Animator.") + op + ": parameter " + Label(id, p.name) + " on '" +
                         gameObject().Path() + "' is of another type");
      return nullptr;
    }
  ReportOnce(id, std::string("Animator.") + op + ": '" + gameObject().Path() +
                     "' has no parameter " + Label(id, name));
  return nullptr;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
  if (Param* p = FindParam(id, name, AnimatorParameterType::Bool, "SetBool"))
    p->f = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id, std::string_view name) {
  Param* p = FindParam(id, name, AnimatorParameterType::Bool, "GetBool");
  return p && p->f != 0;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
  if (Param* p = FindParam(id, name, AnimatorParameterType::Float, "SetFloat")) {
    p->f = value;
    // A direct set drops the damping velocity, or the next damped call would start with leftover
    // motion.
    p->velocity = 0;
  }
}

void Animator::SetFloatDamped(int id, float value, float dampTime, float dt,
                              std::string_view name) {
  Param* p = FindParam(id, name, AnimatorParameterType::Float, "SetFloat");
  if (!p) return;
  if (dampTime <= 0) {
    p->f = value;
    p->velocity = 0;
    return;
  }
  // SmoothDamp updates p->velocity, which carries the motion from one call to the next.
  p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, dt);
}

float Animator::GetFloat(int id, std::string_view name) {
  Param* p = FindParam(id, name, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
  if (Param* p = FindParam(id, name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(int id, std::string_view name) {
  Param* p = FindParam(id, name, AnimatorParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}

void Animator::SetTrigger(int id, bool value, std::string_view name) {
  if (Param* p = FindParam(id, name, AnimatorParameterType::Trigger,
                           value ? "SetTrigger" : "ResetTrigger"))
    p->f = value ? 1.0f : 0.0f;
}

bool Animator::HasParameter(std::string_view name) {
  EnsureBuilt();
  int id = StringToHash(name);
  return std::any_of(params_.begin(), params_.end(), [id](const Param& p) { return p.id == id; });
}

const std::string& Animator::GetCurrentStateName() {
  EnsureBuilt();
  return current_ < 0 ? Empty() : states_[static_cast<std::size_t>(current_)].name;
}

bool Animator::IsInState(std::string_view name) {
  return IsInState(StringToHash(name));
}

bool Animator::IsInState(int stateId) {
  EnsureBuilt();
  return current_ >= 0 && states_[static_cast<std::size_t>(current_)].id == stateId;
}

const std::string& Animator::GetNextStateName() {
  // Needs no EnsureBuilt: before the first Build next_ is still -1.
  return next_ < 0 ? Empty() : states_[static_cast<std::size_t>(next_)].name;
}

float Animator::GetCurrentStateNormalizedTime() {
  EnsureBuilt();
  if (current_ < 0) return 0;
  return currentTime_ / states_[static_cast<std::size_t>(current_)].length;
}

float Animator::GetCurrentStateLength() {
  EnsureBuilt();
  return current_ < 0 ? 0.0f : states_[static_cast<std::size_t>(current_)].length;
}

bool Animator::HasState(std::string_view name) {
  EnsureBuilt();
  return FindState(StringToHash(name)) >= 0;
}

void Animator::OnEnable() {
  // Built on first use, so code that adds the component can fill `controller` first.
  if (!registered_) {
    gameObject().world().System<AnimationSystem>().Add(*this);
    registered_ = true;
  }
}

// Leaves states, clocks and parameters alone, so enabling again resumes where it stopped.
void Animator::OnDisable() {
  if (registered_) {
    gameObject().world().System<AnimationSystem>().Remove(*this);
    registered_ = false;
  }
}

}  // namespace dt
