// The scripted gunman's actions that only scene bindings reach: the blood flash, the
// look-around command and the idle action with its checking wait, on the real template.
#include <set>

#include "ai/AiTestSupport.h"
#include "platform/core/Random.h"

using ai_test::AiFixture;

namespace {

class ScriptedGunmanActionsTest : public AiFixture {
 protected:
  ScriptedGunmanActionsTest() {
    dt::GameObject& target = Player({0, 0, 40});  // out of shot range: no attack loop
    gunman = &Gunman("gunman_moving", target);
    tb = gunman->GetComponent<TerrorBehaviour1>();
    Step();
  }
  // The name of the clip that holds the body now (enabled, weight above a half).
  std::string Holding() {
    std::string held;
    for (const dt::AnimationState& s : AnimOf(*gunman).states())
      if (s.enabled && s.weight > 0.5f) held = s.name();
    return held;
  }
  dt::GameObject* gunman;
  TerrorBehaviour1* tb;
};

TEST_F(ScriptedGunmanActionsTest, BloodShowsForHalfASecondWhenCalledByName) {
  dt::GameObject* blood = tb->blood.get();
  ASSERT_NE(blood, nullptr) << "the template's blood effect";
  EXPECT_FALSE(blood->activeSelf());
  ASSERT_TRUE(gunman->SendMessage("showBlood"));
  Step();
  EXPECT_TRUE(blood->activeSelf());
  StepSeconds(0.4);
  EXPECT_TRUE(blood->activeSelf());
  EXPECT_FALSE(log.Contains("Show Blood false"));
  StepSeconds(0.2);
  EXPECT_FALSE(blood->activeSelf());
  EXPECT_TRUE(log.Contains("Show Blood false"));
}

TEST_F(ScriptedGunmanActionsTest, LookAroundStopsHimAndPlaysALookingClip) {
  // Every draw of the look-around clip, over enough seeds to meet each of them.
  std::set<std::string> seen;
  dt::GameObject& point = Spawn("p", gunman->transform().position() + dt::Vector3{0, 0, 30});
  tb->attackwaypoints1 = tb->attackwaypoints2 = tb->attackwaypoints3 = {&point};
  for (int seed = 1; seed <= 16; ++seed) {
    dt::Random::InitState(static_cast<std::uint64_t>(seed));
    GameManager::Of(world).isGameStart = true;
    tb->doCommand(0);
    Step();
    ASSERT_TRUE(tb->running());
    tb->doCommand(4);
    StepSeconds(0.1);
    EXPECT_TRUE(tb->running()) << "the look-around waits 0.2 s before stopping him";
    StepSeconds(0.6);
    EXPECT_FALSE(tb->running());
    const std::string clip = Holding();
    EXPECT_TRUE(clip == "LookAround2" || clip == "SitdownLookAround" || clip == "IdleSitdownOnce")
        << "seed " << seed << ": " << clip;
    seen.insert(clip);
  }
  EXPECT_EQ(seen.size(), 3u) << "all three looking clips are drawn";
}

TEST_F(ScriptedGunmanActionsTest, IdleActionHoldsItsClipThenResumesTheRouteAfterEightSeconds) {
  dt::GameObject& point = Spawn("p", gunman->transform().position() + dt::Vector3{0, 0, 8});
  tb->attackwaypoints1 = tb->attackwaypoints2 = tb->attackwaypoints3 = {&point};
  GameManager::Of(world).isGameStart = true;
  tb->doCommand(4);  // stand and look around first
  StepSeconds(3.5);
  ASSERT_FALSE(tb->running());
  tb->SetWaypoints(0);

  ASSERT_TRUE(gunman->SendMessage("IdleAction", dt::Value(std::string("LookAround2"))));
  StepSeconds(0.5);
  EXPECT_EQ(Holding(), "LookAround2");
  EXPECT_EQ(tb->currentWaypoint(), 0);
  EXPECT_TRUE(log.Contains("0:0")) << "route and checking count are logged";
  StepSeconds(7);
  EXPECT_FALSE(tb->running()) << "still checking";
  EXPECT_EQ(tb->getcurPathtype(), 0);
  StepSeconds(1);
  EXPECT_TRUE(tb->running()) << "checking ends after 8 s and he runs on";
  EXPECT_EQ(tb->getcurPathtype(), 1);
  const dt::Vector3 before = gunman->transform().position();
  StepSeconds(1);
  EXPECT_LT((gunman->transform().position() - point.transform().position()).magnitude(),
            (before - point.transform().position()).magnitude())
      << "towards the first point of his route";
}

}  // namespace
