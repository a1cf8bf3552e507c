// Two small enemy pieces: the squad agent's floating health bar, and the background
// gangster who stops walking a moment after the scene starts.
#include <gtest/gtest.h>

#include "ai/EnemyHealthFiller.h"
#include "ai/Gangster.h"
#include "platform/anim/Animator.h"
#include "platform/kits/Health.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"

namespace {

using Type = dt::AnimatorParameterType;
using Mode = dt::AnimatorConditionMode;

class BackgroundCharactersTest : public dt::test::GameFixture {};

// The test writes currentHealth itself and then calls DamageHealthBar, so it checks the bar's
// scale without a hit passing through Health.
TEST_F(BackgroundCharactersTest, HealthBarShowsWhatGotThroughAndFacesTheCamera) {
  dt::GameObject& agent = Spawn("Agent");
  dt::Health& health = agent.AddComponent<dt::Health>();
  health.maxHealth = health.currentHealth = 200;
  dt::GameObject& bar = Spawn("Bar", {0, 2.2f, 0}, &agent.transform());
  dt::GameObject& fill = Spawn("Fill", {}, &bar.transform());
  EnemyHealthFiller& filler = bar.AddComponent<EnemyHealthFiller>();
  filler.healthFillHUD = &fill;
  Step();

  // A frame with no main camera leaves the bar as it stands.
  const dt::Quaternion before = bar.transform().rotation();
  Step();
  EXPECT_LT(dt::Quaternion::Angle(bar.transform().rotation(), before), 0.01f);

  // Out of a maximum of 200, 150 gives 0.75 and 50 gives 0.25. Health below zero must give an
  // empty bar, not a negative scale.
  const struct {
    float health;
    float scale;
  } cases[] = {{150, 0.75f}, {50, 0.25f}, {-20, 0}};
  EXPECT_FLOAT_EQ(fill.transform().localScale().x, 1) << "full until a hit gets through";
  for (const auto& c : cases) {
    health.currentHealth = c.health;
    filler.DamageHealthBar();
    EXPECT_NEAR(fill.transform().localScale().x, c.scale, 1e-5f) << c.health;
    EXPECT_FLOAT_EQ(fill.transform().localScale().y, 1);
  }

  dt::GameObject& camObj = Spawn("MainCamera", {10, 3, -5});
  camObj.SetTag("MainCamera");
  camObj.AddComponent<dt::Camera>();
  // The camera is pitched as well as turned: a bar that followed only the yaw would be 10 degrees
  // off and miss the half-degree limit.
  camObj.transform().SetRotation(dt::Quaternion::Euler(10, 70, 0));
  Step();
  EXPECT_LT(dt::Quaternion::Angle(bar.transform().rotation(), camObj.transform().rotation()), 0.5f)
      << "the bar turns with the camera, so it is always seen face on";
}

TEST_F(BackgroundCharactersTest, GangsterStopsWalkingTwoAndAHalfSecondsAfterStart) {
  dt::GameObject& g = Spawn("Gangster");
  dt::Animator& anim = g.AddComponent<dt::Animator>();
  dt::AnimatorController& c = anim.controller;
  c.parameters = {{"walk", Type::Bool, 1}};
  c.states = {{"Walk", nullptr, 1, 1}, {"Fight", nullptr, 1, 1}};
  // The flag starts at 1, and IfNot lets Walk go over to Fight once it is cleared.
  c.transitions = {{"Walk", "Fight", 0, false, 1, false, {{"walk", Mode::IfNot, 0}}}};
  // The controller was filled in after the Animator was added, so it is rebuilt before Gangster
  // starts to use it.
  anim.Rebuild();
  g.AddComponent<Gangster>();
  Step();
  EXPECT_TRUE(anim.GetBool("walk"));
  // Together with the step before it this stays short of 2.5 s, and the 0.2 s further down passes
  // it, so the switch is held to a narrow window.
  StepSeconds(2.4);
  EXPECT_TRUE(anim.GetBool("walk"));
  EXPECT_TRUE(anim.IsInState("Walk"));
  StepSeconds(0.2);
  EXPECT_FALSE(anim.GetBool("walk"));
  Step();
  EXPECT_TRUE(anim.IsInState("Fight"));
}

}  // namespace
