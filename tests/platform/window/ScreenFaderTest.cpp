#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/ScreenFader.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class ScreenFaderTest : public SceneFixture {
 protected:
  ScreenFaderTest() {
    fader = &Spawn("Fader").AddComponent<ScreenFader>();
    fader->fadeTime = 0.5f;
    Step();
  }
  ScreenFader* fader = nullptr;
};

TEST_F(ScreenFaderTest, DarkensRunsTheStepOnceWhenDarkThenClearsEvenWhilePaused) {
  int ran = 0;
  float alphaAtStep = -1;
  world.time().timeScale = 0;  // real time: a paused game still fades
  fader->Fade([&] {
    ++ran;
    alphaAtStep = fader->alpha();
  });
  StepSeconds(0.25);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.05f);
  EXPECT_EQ(ran, 0);
  StepSeconds(0.3);
  EXPECT_EQ(ran, 1);
  EXPECT_FLOAT_EQ(alphaAtStep, 1);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(fader->alpha(), 0);
  EXPECT_FALSE(fader->fading());
  EXPECT_EQ(ran, 1);
}

TEST_F(ScreenFaderTest, AFadeAskedForMidFadeOrFromAStepGetsItsOwnDarkFrame) {
  std::vector<int> order;
  fader->Fade([&] {
    order.push_back(1);
    fader->Fade([&] { order.push_back(3); });
  });
  StepSeconds(0.7);  // dark, the first step ran, then clearing has begun
  fader->Fade([&] { order.push_back(2); });
  StepSeconds(2);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
  EXPECT_FALSE(fader->fading());

  // A cut (no fade time) and a fader switched off mid-fade leave nothing dark.
  fader->fadeTime = 0;
  int cut = 0;
  fader->Fade([&] { ++cut; });
  Step();
  EXPECT_EQ(cut, 1);
  Step();
  EXPECT_FALSE(fader->fading());
  fader->fadeTime = 1;
  fader->Fade([&] { ++cut; });
  Step(10);
  fader->SetEnabled(false);
  EXPECT_FLOAT_EQ(fader->alpha(), 0);
  fader->SetEnabled(true);
  Step(120);
  EXPECT_EQ(cut, 1) << "a dropped step never runs later";
}

TEST_F(ScreenFaderTest, QueuedFadesRunInOrderEachAtItsOwnPace) {
  // A hand-over: dark over 0.2 s, the step, clear slowly over 5 s.
  int ran = 0;
  fader->Darken(0.2f);
  fader->Then([&] { ++ran; });
  fader->Clear(5);
  StepSeconds(0.1);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.05f);
  EXPECT_EQ(ran, 0);
  StepSeconds(0.12);
  EXPECT_EQ(ran, 1);
  StepSeconds(2.5);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.05f);
  StepSeconds(2.6);
  EXPECT_FALSE(fader->fading());

  // Darkening alone stays dark until a clearing is asked for, later.
  fader->Darken(1);
  StepSeconds(3);
  EXPECT_FLOAT_EQ(fader->alpha(), 1);
  EXPECT_TRUE(fader->fading() || fader->alpha() == 1);
  fader->Clear(1);
  StepSeconds(0.5);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.05f);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(fader->alpha(), 0);
}

}  // namespace
}  // namespace dt::test
