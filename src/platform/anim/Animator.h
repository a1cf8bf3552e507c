#pragma once
// State-machine animation controller. Game code sets parameters (bool, float, int,
// trigger); once per frame, after the per-frame hooks, the controller takes the first
// transition whose conditions hold and advances its states with scaled time.
// Parameters and states are addressed by name or by StringToHash id (hot code keeps ids).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/TrackMixer.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class AnimationSystem;

class Animator : public Behaviour {
 public:
  // --- scene data ---
  AnimatorController controller;
  float speed = 1;

  static void Describe(Meta<Animator>& m);

  // Stable id of a parameter or state name.
  static int StringToHash(std::string_view name);

  // Jumps to a state at once (no cross-fade), at `normalizedTime` of it.
  void Play(std::string_view state, float normalizedTime = 0);
  void Play(int stateId, float normalizedTime = 0);
  // Cross-fades from the current state to `state` over `duration` seconds.
  void CrossFade(std::string_view state, float duration);

  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
  void SetBool(int id, bool value) { SetBool(id, value, {}); }
  bool GetBool(std::string_view name) { return GetBool(StringToHash(name), name); }
  bool GetBool(int id) { return GetBool(id, {}); }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
  void SetFloat(int id, float value) { SetFloat(id, value, {}); }
  // Moves the parameter towards `value` like a critically damped spring over `dampTime`.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SetFloatDamped(StringToHash(name), value, dampTime, deltaTime, name);
  }
  void SetFloat(int id, float value, float dampTime, float deltaTime) {
    SetFloatDamped(id, value, dampTime, deltaTime, {});
  }
  float GetFloat(std::string_view name) { return GetFloat(StringToHash(name), name); }
  float GetFloat(int id) { return GetFloat(id, {}); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
  void SetInteger(int id, int value) { SetInteger(id, value, {}); }
  int GetInteger(std::string_view name) { return GetInteger(StringToHash(name), name); }
  int GetInteger(int id) { return GetInteger(id, {}); }
  // A trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), true, name); }
  void SetTrigger(int id) { SetTrigger(id, true, {}); }
  void ResetTrigger(std::string_view name) { SetTrigger(StringToHash(name), false, name); }
  void ResetTrigger(int id) { SetTrigger(id, false, {}); }
  bool HasParameter(std::string_view name);

  // The state playing (the source state while a transition runs); "" without states.
  const std::string& GetCurrentStateName();
  bool IsInState(std::string_view name);
  bool IsInState(int stateId);
  bool IsInTransition() const { return next_ >= 0; }
  // The target of the running transition, or "".
  const std::string& GetNextStateName();
  // Seconds played in the transition's target state times its speed; 0 without one.
  float GetNextStateTime() const { return next_ < 0 ? 0.0f : nextTime_; }
  // How far the running transition is, 0 (all source) to 1 (all target); 0 without one.
  float GetTransitionProgress() const {
    if (next_ < 0) return 0;
    return transitionDuration_ > 0 ? std::min(1.0f, transitionElapsed_ / transitionDuration_)
                                   : 1.0f;
  }
  // Seconds played in the current state times its speed, over its length: 1 after one
  // full pass (loops keep counting up).
  float GetCurrentStateNormalizedTime();
  float GetCurrentStateLength();
  bool HasState(std::string_view name);

  // Re-reads `controller` after code changed it; state and parameters start over.
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  struct Param {
    int id;
    std::string name;
    AnimatorParameterType type;
    float f = 0;  // float value, or 0/1 for bools and triggers
    int i = 0;
    float velocity = 0;  // damping state
  };
  struct Condition {
    int param;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int to;
    float duration;
    bool hasExitTime;
    float exitTime;
    bool canTransitionToSelf;
    std::vector<Condition> conditions;
  };
  struct State {
    int id;
    std::string name;
    float speed;
    float length;
    std::vector<Transition> transitions;
    const AnimationClip* clip;  // its keyframe tracks move children, when it has any
  };

  void Advance(float dt);
  void EnsureBuilt() {
    if (!built_) Build();
  }
  void Build();
  bool Compile(const AnimatorTransition& t, int from, Transition* out);
  bool Holds(const Transition& t) const;
  bool TryTransitions(const std::vector<Transition>& list);
  void Begin(const Transition& t);
  void StartTransition(int to, float duration);
  Param* FindParam(int id, std::string_view name, AnimatorParameterType want, const char* op);
  int FindState(int id) const;
  void ReportOnce(int id, const std::string& line);
  static std::string Label(int id, std::string_view name);

  void SetBool(int id, bool value, std::string_view name);
  bool GetBool(int id, std::string_view name);
  void SetFloat(int id, float value, std::string_view name);
  void SetFloatDamped(int id, float value, float dampTime, float dt, std::string_view name);
  float GetFloat(int id, std::string_view name);
  void SetInteger(int id, int value, std::string_view name);
  int GetInteger(int id, std::string_view name);
  void SetTrigger(int id, bool value, std::string_view name);

  std::vector<Param> params_;
  std::vector<State> states_;
  std::vector<Transition> any_;
  int current_ = -1;
  float currentTime_ = 0;  // seconds, already multiplied by state speed
  int next_ = -1;
  float nextTime_ = 0;
  float transitionElapsed_ = 0;
  float transitionDuration_ = 0;
  std::vector<int> reported_;
  TrackMixer tracks_;
  bool built_ = false;
  bool registered_ = false;
};

}  // namespace dt
