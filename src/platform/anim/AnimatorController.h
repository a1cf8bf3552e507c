#pragma once
// The description of a state-machine animation controller, written inline in scene data:
// parameters, states with their clips, and transitions with conditions.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorParameterType> {
  static std::vector<std::string> Get() { return {"Float", "Int", "Bool", "Trigger"}; }
};

// If / IfNot test a bool or trigger; the others compare a float or int with `threshold`.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
  static std::vector<std::string> Get() {
    return {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
  }
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: non-zero is set
  static void Describe(Meta<AnimatorParameter>& m);
};

struct AnimatorStateDesc {
  std::string name;
  const AnimationClip* clip = nullptr;
  float speed = 1;
  float length = 1;  // used when there is no clip
  static void Describe(Meta<AnimatorStateDesc>& m);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void Describe(Meta<AnimatorCondition>& m);
};

struct AnimatorTransition {
  std::string from;  // ignored for any-state transitions
  std::string to;
  float duration = 0.25f;  // seconds of cross-fade
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;
  static void Describe(Meta<AnimatorTransition>& m);
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDesc> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorTransition> anyState;  // taken from whatever state is current
  static void Describe(Meta<AnimatorController>& m);
};

}  // namespace dt
