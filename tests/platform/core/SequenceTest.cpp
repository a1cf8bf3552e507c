/*
 * Exercises coroutine sequences and delayed calls that run on a component as the world steps.
 * Sequencer offers one small coroutine per kind of wait, and each leaves a counter or a piece of
 * trace text when it gets past its wait. The tests start them, step the world by frames or
 * seconds, and read those marks. Stopping by name, disabling, deactivating and destroying are each
 * tried against sequences that are still waiting.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class Sequencer : public Component {
 public:
  Sequence Scaled(float s) {
    co_await Wait(s);
    ++scaledDone;
  }
  Sequence Realtime(float s) {
    co_await WaitRealtime(s);
    ++realtimeDone;
  }
  // Never returns by itself; it ends only when it is stopped or its owner goes away, which suits
  // the tests of stopping.
  Sequence Ticker() {
    for (;;) {
      co_await Wait(0.1f);
      ++ticks;
    }
  }
  Sequence Inner() {
    co_await NextFrame();
    trace += "inner;";
  }
  Sequence Outer() {
    trace += "outer-begin;";
    co_await Inner();
    trace += "outer-end;";
  }
  Sequence Until() {
    // The lambda reads go through this, so a later change to the field is seen when the condition
    // is asked again.
    co_await WaitUntil([this] { return go; });
    trace += "until;";
  }
  Sequence Fixed() {
    co_await NextFixedStep();
    ++fixedDone;
  }
  Sequence EndOfFrameSeq() {
    co_await EndOfFrame();
    trace += "eof;";
  }
  void Show() { ++shown; }
  // Makes Show reachable by its text name, which Invoke and InvokeRepeating need.
  static void Describe(Meta<Sequencer>& m) { m.method("Show", &Sequencer::Show); }

  int scaledDone = 0, realtimeDone = 0, ticks = 0, fixedDone = 0, shown = 0;
  bool go = false;
  std::string trace;
};

using SequenceTest = SceneFixture;

TEST_F(SequenceTest, ScaledWaitsStandStillAtTimeScaleZeroRealtimeGoesOn) {
  Sequencer& s = Spawn("s").AddComponent<Sequencer>();
  s.StartSequence(s.Scaled(0.5f));
  s.StartSequence(s.Realtime(0.5f));
  world.time().timeScale = 0;
  StepSeconds(1.0);
  EXPECT_EQ(s.scaledDone, 0);
  EXPECT_EQ(s.realtimeDone, 1);
  world.time().timeScale = 1;
  StepSeconds(0.6);
  EXPECT_EQ(s.scaledDone, 1);
}

TEST_F(SequenceTest, StopByNameStopsOnlyThatName) {
  Sequencer& s = Spawn("s").AddComponent<Sequencer>();
  s.StartSequence("tick", s.Ticker());
  s.StartSequence("other", s.Scaled(0.5f));
  StepSeconds(0.35);
  int ticks = s.ticks;
  // Waits of 0.1 s within 0.35 s give about three ticks; asking for two leaves room for waits that
  // end on whole frames.
  EXPECT_GE(ticks, 2);
  s.StopSequence("tick");
  StepSeconds(0.5);
  EXPECT_EQ(s.ticks, ticks);
  EXPECT_EQ(s.scaledDone, 1);
}

TEST_F(SequenceTest, DeactivationEndsSequencesForGoodDisablingDoesNot) {
  GameObject& go = Spawn("s");
  Sequencer& s = go.AddComponent<Sequencer>();
  s.StartSequence("tick", s.Ticker());
  s.SetEnabled(false);
  StepSeconds(0.35);
  EXPECT_GE(s.ticks, 2);  // a disabled component's sequences run on
  go.SetActive(false);
  go.SetActive(true);
  // Taken after the object is active again, so any later tick would mean an old sequence had come
  // back to life.
  int ticks = s.ticks;
  StepSeconds(0.5);
  EXPECT_EQ(s.ticks, ticks);
  EXPECT_EQ(s.RunningSequences(), 0);
}

TEST_F(SequenceTest, ObjectDestroyedMidWaitIsSafe) {
  GameObject& go = Spawn("s");
  Sequencer& s = go.AddComponent<Sequencer>();
  s.StartSequence(s.Scaled(1.0f));
  s.StartSequence(s.Ticker());
  Step();
  world.Destroy(&go);
  StepSeconds(1.5);
  EXPECT_EQ(world.scheduler().SequenceCount(), 0u);
}

TEST_F(SequenceTest, NestedSequencesRunInOrder) {
  Sequencer& s = Spawn("s").AddComponent<Sequencer>();
  s.StartSequence(s.Outer());
  // Starting runs the body at once up to its first wait, before any step.
  EXPECT_EQ(s.trace, "outer-begin;");
  Step();
  // One step ends the inner wait, and the outer sequence goes on in that same step.
  EXPECT_EQ(s.trace, "outer-begin;inner;outer-end;");
}

TEST_F(SequenceTest, WaitUntilFixedAndEndOfFrame) {
  Sequencer& s = Spawn("s").AddComponent<Sequencer>();
  s.StartSequence(s.Until());
  s.StartSequence(s.Fixed());
  s.StartSequence(s.EndOfFrameSeq());
  Step(3);
  EXPECT_EQ(s.trace, "eof;");
  EXPECT_EQ(s.fixedDone, 1);
  s.go = true;
  Step();
  EXPECT_EQ(s.trace, "eof;until;");
}

TEST_F(SequenceTest, InvokeWaitsInScaledTimeSurvivesDeactivationAndCancels) {
  GameObject& go = Spawn("s");
  Sequencer& s = go.AddComponent<Sequencer>();
  s.Invoke("Show", 0.5f);
  go.SetActive(false);
  StepSeconds(0.6);
  EXPECT_EQ(s.shown, 1);
  s.InvokeRepeating("Show", 0.1f, 0.1f);
  StepSeconds(0.35);
  // Calls fall at about 0.1, 0.2 and 0.3 s, three on top of the earlier one, which makes 4.
  EXPECT_EQ(s.shown, 4);
  s.CancelInvoke("Show");
  StepSeconds(0.5);
  EXPECT_EQ(s.shown, 4);
  s.Invoke("NoSuchMethod", 0.1f);
  // No step is needed: the unknown name is reported when Invoke is called.
  EXPECT_TRUE(log.ContainsError("NoSuchMethod"));
}

}  // namespace
}  // namespace dt::test

using dt::test::Sequencer;
REGISTER_COMPONENT(Sequencer);
