/*
 * Checks the tween kit by running a simulated scene and reading back the target's scale. Each
 * scene test starts tweens on an object, advances the fixture's clock by frames or seconds, then
 * checks the scale, the handle's state or a completion counter. Scales are uniform, so x stands
 * for all three axes. The last test needs no stepping, as it evaluates the ease curves directly.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/kits/Tween.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class TweenTest : public SceneFixture {
 protected:
  TweenTest() : crosshair(Spawn("Crosshair")) {}
  float Scale() const { return crosshair.transform().localScale().x; }
  GameObject& crosshair;
};

TEST_F(TweenTest, ScaleToReachesTargetInItsDurationAndCompletesOnce) {
  int done = 0;
  TweenHandle h = Tween::ScaleTo(crosshair, {2, 2, 2}, 0.5f, Ease::Linear);
  h.OnComplete([&done] { ++done; });
  // Half of 0.5 s on a linear ease: 1 + (2 - 1) * 0.5 = 1.5.
  StepSeconds(0.25);
  EXPECT_NEAR(Scale(), 1.5f, 1e-3f);
  EXPECT_TRUE(h.active());
  StepSeconds(0.25);
  EXPECT_EQ(crosshair.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(h.active());
  StepSeconds(0.5);
  EXPECT_EQ(done, 1);
  h.Cancel();  // a finished handle is inert
  // A callback added after the end is not run late; if it were, done would be 100.
  h.OnComplete([&done] { done = 100; });
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhilePaused) {
  GameObject& other = Spawn("Other");
  Tween::ScaleTo(crosshair, {3, 3, 3}, 0.2f).SetIgnoreTimeScale();
  // The control: same length and target but on scaled time, so it must stay at 1 during the pause.
  Tween::ScaleTo(other, {3, 3, 3}, 0.2f);
  world.time().timeScale = 0;
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(Scale(), 3);
  EXPECT_FLOAT_EQ(other.transform().localScale().x, 1);
  world.time().timeScale = 1;
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(other.transform().localScale().x, 3);
}

TEST_F(TweenTest, ChainedSwellAndReturnLikeTheHipFireCrosshair) {
  auto swell = [this] {
    // The inner lambda runs frames after swell() has returned, so it captures the fixture and no
    // locals.
    Tween::ScaleTo(crosshair, {1.5f, 1.5f, 1.5f}, 0.15f).OnComplete([this] {
      Tween::ScaleTo(crosshair, {1, 1, 1}, 0.15f);
    });
  };
  swell();
  StepSeconds(0.15);
  EXPECT_FLOAT_EQ(Scale(), 1.5f);
  // Three frames of 1/60 s are 0.05 s, a third of the 0.15 s return.
  Step(3);
  swell();  // a second shot mid-return replaces the running tween
  EXPECT_TRUE(Tween::IsTweening(crosshair));
  // Covers the second swell and its return, 0.15 s each.
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FALSE(Tween::IsTweening(crosshair));
}

TEST_F(TweenTest, CancelDelayFromAndPunch) {
  int done = 0;
  TweenHandle h = Tween::ScaleTo(crosshair, {5, 5, 5}, 1).OnComplete([&done] { ++done; });
  StepSeconds(0.2);
  h.Cancel();
  const float at = Scale();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(Scale(), at);
  EXPECT_EQ(done, 0);

  // ScaleFrom ends at the scale the object has when called, so the cancelled tween's leftover must
  // be reset to 1 first.
  crosshair.transform().SetLocalScale({1, 1, 1});
  Tween::ScaleFrom(crosshair, {0, 0, 0}, 0.2f).SetDelay(0.1f);
  EXPECT_FLOAT_EQ(Scale(), 0);  // set at once, held through the delay
  StepSeconds(0.1);
  EXPECT_FLOAT_EQ(Scale(), 0);
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(Scale(), 1);

  Tween::PunchScale(crosshair, {0.5f, 0.5f, 0.5f}, 0.2f);
  // The punch peaks at half its duration, 1 + 0.5 = 1.5, and is back at the starting scale by the
  // end.
  StepSeconds(0.1);
  EXPECT_NEAR(Scale(), 1.5f, 1e-3f);
  StepSeconds(0.1);
  EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTween) {
  GameObject& w = Spawn("Widget");
  TweenHandle h = Tween::ScaleTo(w, {2, 2, 2}, 1);
  world.Destroy(&w);
  Step(2);
  EXPECT_FALSE(h.active());
}

TEST_F(TweenTest, EaseCurvesRunFromZeroToOne) {
  const Ease all[] = {Ease::Linear,  Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad,
                      Ease::InSine,  Ease::OutSine,  Ease::InOutSine, Ease::InBack,
                      Ease::OutBack, Ease::OutBounce};
  for (Ease e : all) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Tween::Evaluate(e, 0), 0, 1e-5f);
    EXPECT_NEAR(Tween::Evaluate(e, 1), 1, 1e-5f);
  }
  EXPECT_NEAR(Tween::Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-5f);
  // 1 - (1 - 0.5)^2 = 0.75: ease-out is past halfway at half time.
  EXPECT_NEAR(Tween::Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-5f);
  EXPECT_GT(Tween::Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots, then settles
}

}  // namespace
}  // namespace dt::test
