/*
 * Drives an animation state machine frame by frame and checks which state it reports after each
 * step. The shared fixture builds one controller in code, and the last test builds another from
 * JSON, so both ways of filling a controller are covered. Tests set a parameter or call Play, then
 * step the world: parameter values can be read back at once, while transitions are taken during a
 * step. Errors are checked through the captured log, where a repeated mistake counts as one
 * message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Asset.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// A guard's controller: walk/run on bools, a hit on a trigger from any state that returns
// to Walk at the end of its clip, and a speed threshold from Walk to Sprint.
class AnimatorTest : public SceneFixture {
 protected:
  // Clips are registered before the controller is filled because its states hold plain pointers to
  // them. The asset registry keeps the clips and the spawned object keeps the animator, so the
  // fixture owns neither.
  AnimatorTest() {
    auto& reg = AssetRegistry::Get();
    const auto* walk = static_cast<const AnimationClip*>(
        reg.Add("anim/walk", "AnimationClip", {{"length", 1.0}, {"loop", true}}));
    const auto* hit =
        static_cast<const AnimationClip*>(reg.Add("anim/hit", "AnimationClip", {{"length", 0.5}}));
    GameObject& go = Spawn("Guard");
    animator = &go.AddComponent<Animator>();
    AnimatorController& c = animator->controller;
    c.parameters = {{"Run", Type::Bool, 0}, {"OnHit", Type::Trigger, 0}, {"speed", Type::Float, 0}};
    // Only Walk and Hit have clips. A state without one takes its length from the last number,
    // which makes Run 2 seconds long.
    c.states = {{"Walk", walk, 1, 1},
                {"Run", nullptr, 1, 2},
                {"Hit", hit, 1, 1},
                {"Sprint", nullptr, 1, 1}};
    // The number after the two state names is the fade time in seconds: 0 switches within one
    // step, 0.2 leaves Run and Walk overlapping for a while. Hit to Walk has no condition and
    // relies on its exit-time flag, so it waits for the clip to end.
    c.transitions = {
        {"Walk", "Run", 0, false, 1, false, {{"Run", Mode::If, 0}}},
        {"Run", "Walk", 0.2f, false, 1, false, {{"Run", Mode::IfNot, 0}}},
        {"Hit", "Walk", 0, true, 1, false, {}},
        {"Walk", "Sprint", 0, false, 1, false, {{"speed", Mode::Greater, 4}}},
    };
    c.anyState = {{"", "Hit", 0, false, 1, false, {{"OnHit", Mode::If, 0}}}};
  }
  // Set in the constructor and valid as long as the Guard object lives in the fixture's world.
  Animator* animator;
};

TEST_F(AnimatorTest, TransitionsOnBoolWithCrossFadeTime) {
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  Step();
  EXPECT_TRUE(animator->IsInState("Walk"));

  animator->SetBool("Run", true);
  Step();
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_FALSE(animator->IsInTransition());

  // The hash of a name addresses the same parameter as the name itself, so this undoes the SetBool
  // above.
  animator->SetBool(Animator::StringToHash("Run"), false);
  Step();
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "Run");  // the source until the fade ends
  EXPECT_EQ(animator->GetNextStateName(), "Walk");
  // The step above already started the fade, so another 0.2 seconds is enough to complete it.
  StepSeconds(0.2);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(animator->IsInState("Walk"));
}

TEST_F(AnimatorTest, TriggerFiresOnceFromAnyStateAndExitTimeReturns) {
  // Run stays true during the hit, so the trigger is shown to work from a state other than the
  // default one.
  animator->SetBool("Run", true);
  Step();
  animator->SetTrigger("OnHit");
  Step();
  EXPECT_TRUE(animator->IsInState("Hit"));
  EXPECT_FALSE(animator->GetBool("OnHit"));  // consumed
  StepSeconds(0.25);
  EXPECT_TRUE(animator->IsInState("Hit"));  // not re-entered, not left before its end
  // A quarter second into the 0.5 second clip is 0.5. One frame is about 0.033 of this clip, so
  // the tolerance allows for a frame either way.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.5f, 0.05f);
  // 0.25 + 0.3 = 0.55 seconds, just past the clip's end. Only leaving Hit is checked, because with
  // Run still true the guard may already have gone on from Walk.
  StepSeconds(0.3);
  EXPECT_FALSE(animator->IsInState("Hit"));

  // A trigger reset before the next step does nothing.
  animator->SetBool("Run", false);
  // Long enough for the 0.2 second fade from Run back to Walk to finish, so no transition is under
  // way when the trigger is set.
  StepSeconds(0.5);
  animator->SetTrigger("OnHit");
  animator->ResetTrigger("OnHit");
  Step();
  EXPECT_FALSE(animator->IsInState("Hit"));
}

TEST_F(AnimatorTest, DampedFloatConvergesAndCrossesAThreshold) {
  // A damped set moves the value only part of the way to its target, so the first call must land
  // strictly between 0 and 5.
  animator->SetFloat("speed", 5, 0.1f, 0.1f);
  float previous = animator->GetFloat("speed");
  EXPECT_GT(previous, 0);
  EXPECT_LT(previous, 5);
  // No frame is stepped here: the damping advances with each call, by the time passed in. The
  // value may stand still once it is close, hence "not less" rather than "greater".
  for (int i = 0; i < 40; ++i) {
    animator->SetFloat("speed", 5, 0.1f, 0.1f);
    EXPECT_GE(animator->GetFloat("speed"), previous);
    previous = animator->GetFloat("speed");
  }
  EXPECT_NEAR(animator->GetFloat("speed"), 5, 0.01f);
  // The value is now near 5, above the threshold of 4, but the move to Sprint needs a step to be
  // taken.
  Step();
  EXPECT_TRUE(animator->IsInState("Sprint"));

  animator->SetFloat("speed", 1.5f);  // no damping: at once
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.5f);
}

TEST_F(AnimatorTest, NormalizedTimeFollowsStateAndControllerSpeedAndStopsWhenDisabled) {
  // Without this the Run to Walk transition would fire on the first step and pull the animator out
  // of the state under test.
  animator->SetBool("Run", true);
  animator->Play("Run");  // length 2, no clip
  animator->speed = 2;
  StepSeconds(0.5);
  // 0.5 seconds at controller speed 2 and state speed 1 is 1 second of a 2 second state, so 0.5.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.5f, 1e-3f);
  animator->SetEnabled(false);
  StepSeconds(0.5);
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.5f, 1e-3f);
  animator->SetEnabled(true);
  animator->Play("Walk", 0.25f);
  // The start offset shows at once, without a step in between.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesAreReportedOnceAndChangeNothing) {
  animator->SetBool("Shoot", true);
  animator->SetBool("Shoot", true);
  EXPECT_FALSE(animator->GetBool("Shoot"));
  // Two sets and one read of the unknown name give one message in all.
  EXPECT_EQ(log.Count("'Shoot'"), 1);
  EXPECT_TRUE(log.ContainsError("Guard"));

  animator->Play("Death");
  animator->Play("Death");
  EXPECT_EQ(log.Count("'Death'"), 1);
  EXPECT_TRUE(animator->IsInState("Walk"));

  EXPECT_FLOAT_EQ(animator->GetFloat("Run"), 0);  // a bool read as a float
  EXPECT_TRUE(log.ContainsError("another type"));
  // An integer written to a float parameter is refused, not converted, so the value stays 0.
  animator->SetInteger("speed", 3);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0);
}

TEST_F(AnimatorTest, ControllerFromDataSkipsBadTransitionsWithAMessage) {
  AssetRegistry::Get().Add("anim/die", "AnimationClip", {{"length", 1.5}});
  // Two of the three transitions are faulty on purpose: one leads to a state that does not exist,
  // the other compares a bool with Greater. The good one must still work beside them.
  const Template* tpl = AssetRegistry::Get().AddTemplate(
      "templates/test-guard", nlohmann::json::parse(R"({"objects": [{"id": "g", "name": "Patrol",
        "components": [{"type": "Animator", "fields": {"controller": {
          "parameters": [{"name": "Walk", "type": "Bool", "default": 1},
                         {"name": "OnHit", "type": "Trigger"}],
          "states": [{"name": "Idle"}, {"name": "Walking"},
                     {"name": "Death", "clip": {"asset": "anim/die"}}],
          "defaultState": "Idle",
          "transitions": [{"from": "Idle", "to": "Walking", "duration": 0,
                           "conditions": [{"parameter": "Walk", "mode": "If"}]},
                          {"from": "Idle", "to": "Nowhere",
                           "conditions": [{"parameter": "Walk", "mode": "If"}]},
                          {"from": "Walking", "to": "Idle",
                           "conditions": [{"parameter": "Walk", "mode": "Greater"}]}],
          "anyState": [{"to": "Death", "duration": 0,
                        "conditions": [{"parameter": "OnHit", "mode": "If"}]}]}}}]}]})"));
  GameObject* go = world.Instantiate(*tpl);
  // When instantiation fails, the last log line is printed as the reason.
  ASSERT_NE(go, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
  Animator& a = *go->GetComponent<Animator>();
  Step();
  EXPECT_TRUE(log.ContainsError("Nowhere"));
  EXPECT_TRUE(log.ContainsError("cannot use that mode"));
  EXPECT_TRUE(a.IsInState("Walking"));  // "Walk" defaults to true
  a.SetTrigger("OnHit");
  Step();
  EXPECT_TRUE(a.IsInState("Death"));
  // The length comes from the clip the JSON names, which is why that clip is registered before the
  // template is instantiated.
  EXPECT_FLOAT_EQ(a.GetCurrentStateLength(), 1.5f);
}

}  // namespace
}  // namespace dt::test
