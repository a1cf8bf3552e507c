/*
 * Checks how renderers choose colours, lay trails and place line points, working on objects in the
 * fixture's world. The first test builds a small hierarchy from JSON, then changes its materials
 * and colour in an order where each expectation depends on the step before. The trail test needs
 * position changes and frame steps in turn, since points come from movement between steps. The
 * line test also reads the fixture's captured log, because a bad index shows up as an error there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class RendererTest : public SceneFixture {
 protected:
  RendererTest() {
    red = static_cast<const Material*>(
        AssetRegistry::Get().Add("materials/red", "Material", {{"color", {1, 0, 0}}}));
    blue = static_cast<const Material*>(
        AssetRegistry::Get().Add("materials/blue", "Material", {{"color", {0, 0, 1, 0.5}}}));
  }
  const Material *red, *blue;
};

TEST_F(RendererTest, MeshRendererFromDataWithMaterialSlotsAndColourOverride) {
  const Template* tpl = AssetRegistry::Get().AddTemplate("templates/test-agent",
                                                         nlohmann::json::parse(R"({"objects": [
        {"id": "a", "name": "Agent"},
        {"id": "b", "name": "Body", "parent": "a", "components": [{"type": "MeshRenderer",
          "fields": {"shape": "Capsule", "size": [1, 2, 1],
                     "materials": [{"asset": "materials/red"}, {"asset": "materials/blue"}]}}]}]})"));
  GameObject* agent = world.Instantiate(*tpl);
  ASSERT_NE(agent, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
  auto* r = agent->GetComponentInChildren<Renderer>();
  ASSERT_NE(r, nullptr);
  auto* mesh = dynamic_cast<MeshRenderer*>(r);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->shape, PrimitiveShape::Capsule);
  EXPECT_EQ(mesh->size, Vector3(1, 2, 1));
  EXPECT_EQ(r->sharedMaterial(), red);
  // Slot 1 is blue, whose fourth colour number, 0.5, arrives as alpha.
  EXPECT_EQ(r->EffectiveColor(1), Color(0, 0, 1, 0.5f));

  // Swapping one slot through a copy of the list, as the invulnerability look does.
  std::vector<const Material*> list = r->materials;
  list[1] = red;
  r->materials = list;
  EXPECT_EQ(r->EffectiveColor(1), Color(1, 0, 0));

  r->SetColor({0, 1, 0});
  EXPECT_EQ(r->EffectiveColor(0), Color(0, 1, 0));
  EXPECT_EQ(red->color(), Color(1, 0, 0));  // the shared material is untouched
  // The override has to go first: while it is set, slot 0 shows green whatever its material is,
  // and the blue expected below would not appear.
  r->ClearColor();
  r->SetSharedMaterial(blue);
  EXPECT_EQ(r->EffectiveColor(0), Color(0, 0, 1, 0.5f));

  EXPECT_TRUE(r->visible());
  r->SetEnabled(false);
  EXPECT_FALSE(r->visible());
}

TEST_F(RendererTest, TrailLaysPointsByDistanceAndForgetsOldOnes) {
  GameObject& bike = Spawn("Bike");
  auto& trail = bike.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.5f;
  trail.maxPoints = 4;
  for (int f = 0; f < 30; ++f) {  // 0.125 per frame along x
    bike.transform().SetPosition({0.125f * static_cast<float>(f), 0, 0});
    Step();
  }
  // A point every 4 frames; the ring holds the newest 4 (all younger than 0.5 s).
  ASSERT_EQ(trail.positionCount(), 4);
  // Points fall at x = 0, 0.5, 1 and so on up to 3.5 at f = 28. The newest four are 2, 2.5, 3 and
  // 3.5, with the oldest at index 0.
  EXPECT_FLOAT_EQ(trail.GetPosition(0).x, 2.0f);
  EXPECT_FLOAT_EQ(trail.GetPosition(3).x, 3.5f);
  StepSeconds(0.6);  // standing still: everything ages out but the newest lap
  EXPECT_LE(trail.positionCount(), 1);
}

class LineRendererTest : public SceneFixture {};

TEST_F(LineRendererTest, TracerPointsWidthsAndBadIndex) {
  GameObject& tracer = Spawn("Tracer", {10, 0, 0});
  auto& line = tracer.AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(0, {0, 1, 0});
  line.SetPosition(1, {0, 1, 50});
  // With a count of 2 the valid indices are 0 and 1. Index 2 must log an error naming the object
  // and leave the count and the stored points alone.
  line.SetPosition(2, {9, 9, 9});
  EXPECT_TRUE(log.ContainsError("Tracer"));
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.GetPosition(1), Vector3(0, 1, 50));
  EXPECT_EQ(line.WorldPosition(1), Vector3(0, 1, 50));
  line.useWorldSpace = false;
  // Now the stored point is relative to the object at x = 10, so (0, 1, 50) becomes (10, 1, 50).
  EXPECT_EQ(line.WorldPosition(1), Vector3(10, 1, 50));
  line.startWidth = 0.2f;
  line.endWidth = 0;
  // Halfway from 0.2 to 0 gives 0.1.
  EXPECT_FLOAT_EQ(line.WidthAt(0.5f), 0.1f);
}

}  // namespace
}  // namespace dt::test
