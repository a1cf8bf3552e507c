/*
 * Binds the text keys used in scene data to the fields of the controller structs, from single
 * parameters, states and conditions up to the controller that nests them; Animator::Build later
 * reads the filled structs.
 */
#include "platform/anim/AnimatorController.h"

namespace dt {

void AnimatorParameter::Describe(Meta<AnimatorParameter>& m) {
  m.field("name", &AnimatorParameter::name);
  m.field("type", &AnimatorParameter::type);
  // The key differs from the field because default is a reserved word in C++.
  m.field("default", &AnimatorParameter::defaultValue);
}

void AnimatorStateDesc::Describe(Meta<AnimatorStateDesc>& m) {
  m.field("name", &AnimatorStateDesc::name);
  m.field("clip", &AnimatorStateDesc::clip);
  m.field("speed", &AnimatorStateDesc::speed);
  m.field("length", &AnimatorStateDesc::length);
}

void AnimatorCondition::Describe(Meta<AnimatorCondition>& m) {
  m.field("parameter", &AnimatorCondition::parameter);
  m.field("mode", &AnimatorCondition::mode);
  m.field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Describe(Meta<AnimatorTransition>& m) {
  m.field("from", &AnimatorTransition::from);
  m.field("to", &AnimatorTransition::to);
  m.field("duration", &AnimatorTransition::duration);
  m.field("hasExitTime", &AnimatorTransition::hasExitTime);
  m.field("exitTime", &AnimatorTransition::exitTime);
  m.field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  m.field("conditions", &AnimatorTransition::conditions);
}

void AnimatorController::Describe(Meta<AnimatorController>& m) {
  m.field("parameters", &AnimatorController::parameters);
  m.field("states", &AnimatorController::states);
  m.field("defaultState", &AnimatorController::defaultState);
  m.field("transitions", &AnimatorController::transitions);
  // Order matters here and in transitions: Animator takes the first entry that holds, and tries
  // this list before the current state's own transitions.
  m.field("anyState", &AnimatorController::anyState);
}

}  // namespace dt
