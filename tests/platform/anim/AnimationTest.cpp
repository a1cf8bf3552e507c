/*
 * Checks how the Animation component starts, blends, times and ends clips, and how it delivers
 * clip events. The fixture registers three clips and puts an Animation and an event counter on one
 * object; the tests start clips by name, step the world, then read the weight, time and playing
 * state of each clip. Clip time advances with the stepped world, so the expected numbers follow
 * from the seconds stepped. The last test builds its object from a template instead, to cover
 * automatic play on activation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/core/Asset.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// Counts the animation events that reach it by name.
class EventCounter : public Component {
 public:
  void Fire() { ++fired; }
  // Events name their function as text, so Fire has to be registered under the same string they
  // use.
  static void Describe(Meta<EventCounter>& m) { m.method("Fire", &EventCounter::Fire); }
  int fired = 0;
};

class AnimationTest : public SceneFixture {
 protected:
  AnimationTest() {
    auto& reg = AssetRegistry::Get();
    // A state goes by the last part of its asset name: anim/run is played as "run". Of the three
    // clips shoot alone has no loop flag, so it is the one that ends by default.
    run = static_cast<const AnimationClip*>(
        reg.Add("anim/run", "AnimationClip", {{"length", 1.0}, {"loop", true}}));
    idle = static_cast<const AnimationClip*>(
        reg.Add("anim/idle", "AnimationClip", {{"length", 2.0}, {"loop", true}}));
    shoot = static_cast<const AnimationClip*>(
        reg.Add("anim/shoot", "AnimationClip", {{"length", 0.5}}));
    GameObject& go = Spawn("Enemy");
    obj = &go;
    anim = &go.AddComponent<Animation>();
    // The component is already active when these are filled in, so nothing starts by itself and a
    // test sees no clip playing until it calls Play.
    anim->clips = {run, idle, shoot};
    anim->clip = idle;  // playAutomatically stays on: only (re)activation may use it
    counter = &go.AddComponent<EventCounter>();
  }

  const AnimationClip *run, *idle, *shoot;
  GameObject* obj;
  Animation* anim;
  EventCounter* counter;
};

// Halfway through a 0.3 s fade both weights are 0.5. The old clip still counts as playing until
// the fade is over, and then stops at weight 0.
TEST_F(AnimationTest, CrossFadeBlendsWeightsOverTheFadeThenStopsTheOld) {
  ASSERT_TRUE(anim->Play("run"));
  anim->CrossFade("idle", 0.3f);
  // Both pointers are read again after stepping, so states must keep their address while clips
  // play.
  AnimationState* r = anim->GetState("run");
  AnimationState* i = (*anim)["idle"];
  ASSERT_TRUE(r && i);
  EXPECT_FLOAT_EQ(r->weight, 1);
  EXPECT_FLOAT_EQ(i->weight, 0);
  EXPECT_TRUE(i->enabled);

  StepSeconds(0.15);
  EXPECT_NEAR(r->weight, 0.5f, 1e-3f);
  EXPECT_NEAR(i->weight, 0.5f, 1e-3f);
  EXPECT_TRUE(anim->IsPlaying("run"));

  StepSeconds(0.15);
  EXPECT_NEAR(i->weight, 1.0f, 1e-4f);
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_FLOAT_EQ(r->weight, 0);
  EXPECT_TRUE(anim->IsPlaying("idle"));
}

// A repeated call must join the fade under way. If each call began a new one, idle would never get
// more than a frame into its 0.3 s and run would still be playing after 18 frames.
TEST_F(AnimationTest, CrossFadeRepeatedEveryFrameStillFinishesInTime) {
  anim->Play("run");
  for (int f = 0; f < 18; ++f) {  // 0.3 s
    anim->CrossFade("idle", 0.3f);
    Step();
  }
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_NEAR(anim->GetState("idle")->weight, 1.0f, 1e-4f);
  // Already at full weight: no restart either.
  EXPECT_GT(anim->GetState("idle")->time, 0.25f);
}

TEST_F(AnimationTest, EndOfClipFollowsWrapMode) {
  struct Case {
    WrapMode mode;
    double seconds;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {WrapMode::Default, 0.4, true, 0.4f},       // shoot does not loop: once
      {WrapMode::Default, 0.55, false, 0.0f},     // ended and rewound
      {WrapMode::ClampForever, 0.7, true, 0.5f},  // holds the last frame
      {WrapMode::Loop, 0.6, true, 0.1f},          // wrapped past 0.5
  };
  // The cases share one state and run in order. The last begins while shoot is still held at 0.5,
  // but 0.6 s leads to 0.1 from either start: 0.6 - 0.5, or 0.5 + 0.6 - 1.0.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Two cases have the same mode, so a failure needs the seconds too.
    SCOPED_TRACE(c.seconds);
    AnimationState* s = anim->GetState("shoot");
    s->SetWrapMode(c.mode);
    anim->Play("shoot");
    StepSeconds(c.seconds);
    EXPECT_EQ(anim->IsPlaying("shoot"), c.playing);
    EXPECT_EQ(anim->isPlaying(), c.playing);
    EXPECT_NEAR(s->time, c.time, 1e-3f);
  }
}

TEST_F(AnimationTest, ClipLengthByStateOrAssetNameAndUnknownNamesAreReportedOnce) {
  EXPECT_FLOAT_EQ(anim->GetClipLength("shoot"), 0.5f);
  EXPECT_FLOAT_EQ(anim->GetClipLength("anim/idle"), 2.0f);
  EXPECT_EQ(anim->GetClipCount(), 3);

  // Five different calls meet the same unknown name. Each gives an empty result or does nothing,
  // and together they log it once, with the object's name.
  EXPECT_FLOAT_EQ(anim->GetClipLength("HittedShootPos"), 0.0f);
  EXPECT_TRUE(log.ContainsError("Enemy"));
  EXPECT_TRUE(log.ContainsError("HittedShootPos"));
  EXPECT_FALSE(anim->Play("HittedShootPos"));
  anim->CrossFade("HittedShootPos");
  anim->Stop("HittedShootPos");
  EXPECT_EQ(anim->GetState("HittedShootPos"), nullptr);
  EXPECT_EQ(log.Count("HittedShootPos"), 1);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, DisabledPlayerHoldsAndResumesWhereItStood) {
  anim->Play("run");
  StepSeconds(0.1);
  anim->SetEnabled(false);
  StepSeconds(0.5);
  EXPECT_NEAR(anim->GetState("run")->time, 0.1f, 1e-3f);
  anim->SetEnabled(true);  // re-enabling is not a restart of the default clip
  StepSeconds(0.1);
  EXPECT_TRUE(anim->IsPlaying("run"));
  EXPECT_FALSE(anim->IsPlaying("idle"));
  EXPECT_NEAR(anim->GetState("run")->time, 0.2f, 1e-3f);

  // Clip time follows scaled time, so a stopped time scale holds the clip even while the player is
  // enabled.
  world.time().timeScale = 0;
  StepSeconds(0.5);
  EXPECT_NEAR(anim->GetState("run")->time, 0.2f, 1e-3f);
}

TEST_F(AnimationTest, EventsFireOncePerPassIncludingAtTheEndOfAOnceClip) {
  anim->AddEvent("run", 0.25f, "Fire");
  anim->AddEvent("shoot", 0.5f, "Fire");
  anim->Play("run");
  StepSeconds(0.2);
  EXPECT_EQ(counter->fired, 0);
  StepSeconds(0.1);
  EXPECT_EQ(counter->fired, 1);
  StepSeconds(0.5);
  EXPECT_EQ(counter->fired, 1);
  StepSeconds(0.5);  // second loop passes 0.25 again
  EXPECT_EQ(counter->fired, 2);

  // This event lies exactly on the clip's end, so it has to fire before the clip stops and
  // rewinds.
  anim->Play("shoot");
  StepSeconds(0.6);
  EXPECT_EQ(counter->fired, 3);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, FromDataAutoplaysOnEveryActivationAndKeepsClipOrder) {
  // The default clip idle is missing from the clips list, so its state comes after the listed
  // ones.
  const Template* tpl = AssetRegistry::Get().AddTemplate(
      "templates/test-anim", nlohmann::json::parse(R"({"objects": [{"id": "w", "name": "Melee",
        "components": [{"type": "Animation", "fields": {
          "clips": [{"asset": "anim/shoot"}, {"asset": "anim/run"}],
          "clip": {"asset": "anim/idle"}, "playAutomatically": true,
          "events": [{"clip": "shoot", "time": 0.1, "function": "Fire"}]}}]}]})"));
  GameObject* go = world.Instantiate(*tpl);
  ASSERT_NE(go, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
  auto& a = *go->GetComponent<Animation>();
  // The counter joins after the events were loaded, so their receiver cannot be settled at load
  // time.
  auto& c = go->AddComponent<EventCounter>();
  EXPECT_TRUE(a.IsPlaying("idle"));
  std::vector<std::string> names;
  for (AnimationState& s : a.states()) names.push_back(s.name());
  EXPECT_EQ(names, (std::vector<std::string>{"shoot", "run", "idle"}));

  a.Play("shoot");
  StepSeconds(0.2);
  EXPECT_EQ(c.fired, 1);
  // Reactivating the object starts the default clip and drops shoot, unlike re-enabling the
  // component, which resumes.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(a.IsPlaying("idle"));
  EXPECT_FALSE(a.IsPlaying("shoot"));
}

}  // namespace
}  // namespace dt::test
