// The character templates' models, posed by the clips their components play.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ModelRenderer.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class ModelRendererTest : public GameFixture {
 protected:
  GameObject& Make(const std::string& name) {
    const auto* tpl = AssetRegistry::Get().Find<Template>("templates/" + name);
    EXPECT_NE(tpl, nullptr) << name;
    std::string error;
    GameObject* go = SceneLoader::InstantiateTemplate(world, *tpl, {}, {}, nullptr, &error);
    EXPECT_NE(go, nullptr) << error;
    return *go;
  }
};

// Every character's model loads, and every clip its components can ask for shows frames
// of the model's own (a state missing from the map would leave the model standing).
TEST_F(ModelRendererTest, EveryCharacterTemplateMapsEachOfItsClipsToModelFrames) {
  for (const char* name : {"enemies/gunman_stationary", "enemies/gunman_moving", "enemies/civilian",
                           "missions/boss"}) {
    SCOPED_TRACE(name);
    GameObject& go = Make(name);
    const ModelRenderer* r = go.GetComponentInChildren<ModelRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->body(), nullptr);
    Matrix4x4 world;
    for (std::size_t i = 0; i < r->attachments.size(); ++i)
      EXPECT_NE(r->Attached(i, {}, &world), nullptr) << r->attachments[i].tag;
    std::vector<std::string> states;
    if (Animation* a = r->gameObject().GetComponent<Animation>())
      for (AnimationState& s : a->states()) states.push_back(s.name());
    if (Animator* a = r->gameObject().GetComponent<Animator>())
      for (const AnimatorStateDesc& s : a->controller.states) states.push_back(s.name);
    ASSERT_FALSE(states.empty());
    for (const std::string& s : states) {
      bool mapped = false;
      for (const ModelClipData& c : r->clipMap) mapped = mapped || c.state == s;
      EXPECT_TRUE(mapped) << "state " << s;
    }
  }
  EXPECT_FALSE(log.Contains("ModelRenderer on")) << "no clip, point or file is missing";
}

// A walking civilian's frames move on with the walk, faster when it plays faster.
TEST_F(ModelRendererTest, AWalkingCiviliansFramesAdvanceWithItsSpeed) {
  GameObject& go = Make("enemies/civilian");
  const ModelRenderer& r = *go.GetComponent<ModelRenderer>();
  Animator& animator = *go.GetComponent<Animator>();
  Step();
  ASSERT_EQ(animator.GetCurrentStateName(), "walk");
  const VertexModel::Clip* walk = r.body()->FindClip("walk0");
  ASSERT_NE(walk, nullptr);
  auto framesIn = [&](float seconds) {
    const ModelRenderer::Pose start = r.CurrentPose();
    StepSeconds(seconds);
    const ModelRenderer::Pose end = r.CurrentPose();
    EXPECT_GE(end.from, walk->first);
    EXPECT_LE(end.from, walk->last);
    return (end.from + end.blend) - (start.from + start.blend);
  };
  const float slow = framesIn(0.25f);
  EXPECT_NEAR(slow, 0.25f * walk->fps, 1.0f);
  animator.speed = 2;
  EXPECT_NEAR(framesIn(0.25f), 2 * slow, 1.0f);
}

// A cross-fade shows both clips: mid-fade the incoming clip's frames lead, the outgoing
// clip's pose is mixed over them by its remaining share, and every vertex lies between
// the two clips' poses; once the fade is over only the new clip shows.
TEST_F(ModelRendererTest, ACrossFadeMixesTheOutgoingAndIncomingClipsOverItsLength) {
  struct Case {
    const char* tpl;
    const char* from;  // state and model clip before the fade
    const char* fromClip;
    const char* to;
    const char* toClip;
  };
  for (const Case& c :
       {Case{"enemies/gunman_stationary", "idle", "stand1", "DieBackShootStanding", "death1"},
        Case{"enemies/civilian", "walk", "walk0", "run", "run0"}}) {
    SCOPED_TRACE(c.tpl);
    GameObject& go = Make(c.tpl);
    ModelRenderer& r = *go.GetComponentInChildren<ModelRenderer>();
    Animation* animation = r.gameObject().GetComponent<Animation>();
    Animator* animator = r.gameObject().GetComponent<Animator>();
    ASSERT_TRUE(animation || animator);
    auto play = [&](const char* state, float fade) {
      if (animation && fade > 0) animation->CrossFade(state, fade);
      if (animation && fade == 0) animation->Play(state);
      if (animator && fade > 0) animator->CrossFade(state, fade);
      if (animator && fade == 0) animator->Play(state);
    };
    play(c.from, 0);
    StepSeconds(0.3f);
    const VertexModel& body = *r.body();
    const VertexModel::Clip& from = *body.FindClip(c.fromClip);
    const VertexModel::Clip& to = *body.FindClip(c.toClip);
    auto inClip = [](int f, const VertexModel::Clip& k) { return f >= k.first && f <= k.last; };
    ASSERT_EQ(r.CurrentPose().fade, 0.0f);
    ASSERT_TRUE(inClip(r.CurrentPose().from, from));

    play(c.to, 0.5f);
    StepSeconds(0.25f);
    const ModelRenderer::Pose mid = r.CurrentPose();
    EXPECT_TRUE(inClip(mid.from, to)) << mid.from;
    EXPECT_TRUE(inClip(mid.fadeFrom, from)) << mid.fadeFrom;
    EXPECT_GT(mid.fade, 0.25f);
    EXPECT_LT(mid.fade, 0.75f);
    // Each vertex sits on the line between its place in the two clips' poses.
    ModelRenderer::Pose in = mid, out = mid;
    in.fade = 0;
    out.fade = 1;
    float moved = 0;
    for (int v = 0; v < body.vertexCount(); v += 7) {
      const Vector3 a = body.PosedVertex(in, v), b = body.PosedVertex(out, v);
      const Vector3 m = body.PosedVertex(mid, v);
      EXPECT_NEAR((m - a).magnitude() + (b - m).magnitude(), (b - a).magnitude(), 1e-3f);
      moved = std::max(moved, std::min((m - a).magnitude(), (b - m).magnitude()));
    }
    EXPECT_GT(moved, 0.1f) << "the mid-fade pose is neither clip's";

    StepSeconds(0.5f);
    EXPECT_EQ(r.CurrentPose().fade, 0.0f);
    EXPECT_TRUE(inClip(r.CurrentPose().from, to));
  }
}

}  // namespace
}  // namespace dt::test
