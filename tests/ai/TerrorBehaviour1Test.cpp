// The scripted gunman: waiting for the firing zone, the attack loop and its shot limit,
// routes, and the hit and death clips chosen by the dominant clip.
#include "ai/AiTestSupport.h"
#include "ai/GunTurret.h"
#include "platform/core/Random.h"

using ai_test::AiFixture;
using dt::Vector3;

namespace {

// Each test spawns its own gunman and target, steps the world, and judges the behaviour by its
// public state, the clips playing and the lines in the log.
class TerrorBehaviour1Test : public AiFixture {
 protected:
  // Three one-point routes around `centre`, all within shot range of the player.
  void GiveRoutes(TerrorBehaviour1& tb, const Vector3& centre) {
    // The name given here is what a test reads back from currentRoute() to tell which route is in
    // use.
    auto point = [&](const char* name, const Vector3& offset) {
      return dt::Ref<dt::GameObject>(&Spawn(name, centre + offset));
    };
    tb.attackwaypoints1 = {point("p1", {6, 0, 0})};
    tb.attackwaypoints2 = {point("p2", {-6, 0, 0})};
    tb.attackwaypoints3 = {point("p3", {0, 0, -6})};
  }
};

TEST_F(TerrorBehaviour1Test, WaitsForTheFiringZoneThenAttacksTheChosenCharacter) {
  // The number counts from 1: player 2 means targets[1], so the gunman must pass over the first
  // entry of the list.
  Preferences::Of(world).SetCurrentPlayer(2);
  dt::GameObject& first = Player({0, 0, 10});
  dt::GameObject& second = Spawn("Player2", {10, 0, 10});
  dt::GameObject& g = Make("gunman_stationary");
  TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
  tb.targets = {&first, &second};
  // Two seconds with isGameStart still unset: he must neither fire nor announce a target, although
  // both characters are already in his list.
  StepSeconds(2);
  EXPECT_FALSE(tb.isfire);
  EXPECT_FALSE(log.Contains("target: Player2"));

  // Setting this flag is the only change, so what follows within the second is due to it.
  GameManager::Of(world).isGameStart = true;
  StepSeconds(1);
  EXPECT_EQ(tb.target.get(), &second);
  EXPECT_TRUE(tb.isfire);
  EXPECT_TRUE(log.Contains("target: Player2"));
  EXPECT_TRUE(log.Contains("shoot"));
  // Turned towards the target, horizontally.
  const Vector3 to = (second.transform().position() - g.transform().position()).normalized();
  // A dot product of unit vectors above 0.99 allows an error of about 8 degrees.
  EXPECT_GT(Vector3::Dot(g.transform().forward(), to), 0.99f);
  EXPECT_NEAR(g.transform().forward().y, 0, 1e-4f);
}

TEST_F(TerrorBehaviour1Test, MovingGunmanRelocatesAfterFiveOrSixCyclesStationaryNever) {
  GameManager::Of(world).isGameStart = true;
  // Tally of runs by cycle count; only entries 5 and 6 are judged, after the loop.
  int seen[8] = {};
  for (int seed = 1; seed <= 12; ++seed) {
    // Seeding before the gunman is spawned makes each run repeatable, and twelve different seeds
    // give both limits a chance to turn up.
    dt::Random::InitState(static_cast<std::uint64_t>(seed));
    dt::GameObject& target = Player({0, 0, 12});
    dt::GameObject& g = Gunman("gunman_moving", target);
    TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
    GiveRoutes(tb, {});
    // Start runs him to a first point; wait for him to arrive and attack.
    for (int i = 0; i < 600 && (tb.running() || !tb.inShotRange()); ++i) Step();
    ASSERT_FALSE(tb.running());
    // The count as the limit is announced (a new point may be reached in the same frame).
    int cycles = -1;
    bool ranAgain = false, firing = false;
    // SetSink returns the sink it replaces, so this call is made only to get hold of the old one,
    // which the new sink then forwards to.
    dt::Log::Sink previous = dt::Log::SetSink(nullptr);
    // The lambda holds references to locals of this loop pass, so the old sink must be back in
    // place before they go out of scope.
    dt::Log::SetSink([&](dt::LogLevel level, std::string_view line) {
      // Only the first announcement sets the count, and a "3" is accepted only after it, so the
      // run to the first point does not pass for a relocation.
      if (line == "Bullets limit reached !" && cycles < 0) cycles = tb.shotCycles();
      if (line == "3" && cycles >= 0) ranAgain = true;
      if (previous) previous(level, line);
    });
    // The loop ends with the step that announces the limit, so the "3" for the new run has to be
    // logged later within that same step.
    for (int i = 0; i < 60 * 20 && cycles < 0; ++i) Step();
    firing = tb.isfire;
    // Restored before the ASSERT below, which would leave the test on failure with the sink still
    // pointing at dead locals.
    dt::Log::SetSink(previous);
    ASSERT_GE(cycles, 0) << "seed " << seed;
    EXPECT_TRUE(cycles == 5 || cycles == 6) << "seed " << seed << ": " << cycles;
    EXPECT_TRUE(ranAgain) << "runs to a new point";
    EXPECT_TRUE(firing) << "the shot cycle started after the command keeps the gun going";
    // The EXPECT above does not stop the test, so an unexpected count still gets here and must not
    // index past the array.
    if (cycles >= 0 && cycles < 8) ++seen[cycles];
    // Removes this seed's target and gunman; the references to them must not be used after this.
    world.UnloadScene();
  }
  EXPECT_GT(seen[5], 0);
  EXPECT_GT(seen[6], 0);

  dt::GameObject& target = Player({0, 0, 12});
  dt::GameObject& g = Gunman("gunman_stationary", target);
  TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
  GiveRoutes(tb, {});
  // Drops what the moving gunmen logged, so the zero below counts the stationary one alone.
  log.Clear();
  // Long enough for more than ten cycles, well past the five or six at which a moving gunman
  // leaves.
  StepSeconds(40);
  EXPECT_EQ(log.Count("Bullets limit reached !"), 0);
  EXPECT_GT(tb.shotCycles(), 10);
  EXPECT_TRUE(tb.isfire);
  EXPECT_FALSE(tb.running());
}

TEST_F(TerrorBehaviour1Test, LeavingRangeAndComingBackRestartsTheShootingClip) {
  GameManager::Of(world).isGameStart = true;
  dt::GameObject& target = Player({0, 0, 10});
  dt::GameObject& g = Gunman("gunman_stationary", target);
  Step(3);
  const int shoot = log.Count("shoot");
  EXPECT_EQ(shoot, 1);
  StepSeconds(1);
  EXPECT_EQ(log.Count("shoot"), shoot) << "staying in range does not restart it";
  // At 200 units the target is out of shot range, and the gunman falls back to his idle clip.
  target.transform().SetPosition({0, 0, 200});
  Step(3);
  EXPECT_FALSE(g.GetComponent<TerrorBehaviour1>()->inShotRange());
  EXPECT_TRUE(AnimOf(g).IsPlaying("LookAround2"));
  target.transform().SetPosition({0, 0, 10});
  Step(3);
  EXPECT_EQ(log.Count("shoot"), shoot + 1);
}

TEST_F(TerrorBehaviour1Test, RoutesCommandsAndBadRoutes) {
  dt::GameObject& target = Player({0, 0, 10});
  dt::GameObject& g = Gunman("gunman_moving", target);
  TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
  GiveRoutes(tb, {});
  Step();
  // Routes are numbered from 0, so 1 selects attackwaypoints2, whose only point is p2.
  tb.SetWaypoints(1);
  ASSERT_EQ(tb.currentRoute().size(), 1u);
  EXPECT_EQ(tb.currentRoute()[0]->name(), "p2");
  // 3 is the first number past the last route; a number outside 0 to 2 leaves the current route as
  // it was.
  for (int bad : {3, -1, 99}) {
    tb.SetWaypoints(bad);
    EXPECT_EQ(tb.currentRoute()[0]->name(), "p2") << bad;
  }

  // A route without points is reported once and the gunman stays.
  tb.attackwaypoints1.clear();
  tb.attackwaypoints2.clear();
  tb.attackwaypoints3.clear();
  tb.doCommand(0);
  EXPECT_FALSE(tb.running());
  EXPECT_TRUE(log.ContainsError("is empty; the gunman stays where he is"));

  // This command switches off both the behaviour and its animation.
  tb.doCommand(5);
  EXPECT_TRUE(log.Contains("2"));
  EXPECT_FALSE(tb.enabled());
  EXPECT_FALSE(AnimOf(g).enabled());
}

TEST_F(TerrorBehaviour1Test, HitAndDeathClipsFollowTheDominantClip) {
  // Each row gives the clip playing beforehand and the clips expected for a hit and for a death.
  // The HittedShootPos row is a second hit landing during the first one's clip.
  const struct {
    const char* before;  // nullptr: nothing dominant yet
    const char* hit;
    const char* death;
  } cases[] = {
      {"SitdownLookAround", "HittedSitdown", "SlowmotionDieSitting"},
      {"ShootPos", "HittedShootPos", "SlowmotionDieStanding"},
      {"HittedShootPos", "HittedStand", "SlowmotionDieShooting"},
      {"ShootForward", "HittedShootPos", "SlowmotionDieShooting"},
      {"Run2", "HittedStand", "SlowmotionDieWalking"},
      {"LookAround2", "HittedStand", "SlowmotionDieStanding"},
      {nullptr, "HittedStand", "SlowmotionDieStanding"},
  };
  for (const auto& c : cases) {
    const std::string label = c.before ? c.before : "(none)";
    // Out of shot range, so that no attack clip competes with the one under test.
    dt::GameObject& target = Player({0, 0, 200});
    dt::GameObject& g = Gunman("gunman_stationary", target);
    TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
    dt::Animation& anim = AnimOf(g);
    Step();
    // Clears the clip begun by the first step; otherwise the row without a clip would not start
    // from nothing.
    anim.Stop();
    if (c.before) anim.Play(c.before);
    tb.HittedAction();
    Step();
    EXPECT_TRUE(anim.IsPlaying(c.hit)) << label;
    // moveSpeed 2 by default: every first hit ends running injured.
    StepSeconds(anim.GetClipLength("HittedShootPos"));
    EXPECT_TRUE(anim.IsPlaying("InjuryRun")) << label;
    EXPECT_EQ(tb.moveSpeed, 2);

    // The hit left InjuryRun playing, so the starting clip is set up again before the death is
    // judged.
    anim.Stop();
    if (c.before) anim.Play(c.before);
    tb.DeadAction();
    // The controller goes off at once, while the behaviour and the animation stay on until the
    // death clip has had time to finish.
    EXPECT_FALSE(g.GetComponent<dt::CharacterController>()->enabled());
    StepSeconds(0.6);
    EXPECT_TRUE(anim.IsPlaying(c.death)) << label;
    StepSeconds(anim.GetClipLength("SlowmotionDieStanding"));
    EXPECT_FALSE(tb.enabled()) << label;
    EXPECT_FALSE(anim.enabled());
    world.UnloadScene();
  }
}

TEST_F(TerrorBehaviour1Test, HitDuringAPauseReturnsToTheEarlierClip) {
  dt::GameObject& target = Player({0, 0, 200});
  dt::GameObject& g = Gunman("gunman_stationary", target);
  TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
  dt::Animation& anim = AnimOf(g);
  Step();
  anim.Play("SitdownLookAround");
  tb.SetPauseAnimation(5);
  EXPECT_EQ(tb.moveSpeed, 0);
  anim.SetEnabled(true);  // the states must advance for the cross-fades to show
  tb.HittedAction();
  // With the speed held at 0 by the pause, the end of the hit clip leads back to the sitting clip
  // and not to the injured run.
  StepSeconds(anim.GetClipLength("HittedShootPos") + 0.3);
  EXPECT_TRUE(anim.IsPlaying("SitdownLookAround"));
  EXPECT_FALSE(anim.IsPlaying("InjuryRun"));
  // Together with the wait above this is more than the 5 seconds of the pause, so it must be over.
  StepSeconds(5);
  EXPECT_EQ(tb.moveSpeed, 2) << "the pause gives back the speed it saved";
}

}  // namespace
