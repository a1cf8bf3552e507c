// The character templates' models, posed by the clips their components play.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dt::test
