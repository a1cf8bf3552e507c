#include <gtest/gtest.h>

#include "platform/core/ComponentKinds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class ComponentKindsTest : public SceneFixture {};

// A class counts as the first kind it is or derives from, and answers the same each time.
TEST_F(ComponentKindsTest, SortsByTheFirstKindAClassIsOrDerivesFrom) {
  GameObject& go = Spawn("Thing");
  const Component& mesh = go.AddComponent<MeshRenderer>();
  const Component& model = go.AddComponent<ModelRenderer>();
  const Component& light = go.AddComponent<Light>();
  const Component& camera = go.AddComponent<Camera>();
  const Component& box = go.AddComponent<BoxCollider>();
  ComponentKinds<ModelRenderer, Renderer, Light> kinds;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(kinds.Of(model), 1);
    EXPECT_EQ(kinds.Of(mesh), 2) << "a mesh renderer is a renderer";
    EXPECT_EQ(kinds.Of(light), 3);
    EXPECT_EQ(kinds.Of(camera), 0);
    EXPECT_EQ(kinds.Of(box), 0);
  }
  // A second component of a class already seen gets its class's answer.
  EXPECT_EQ(kinds.Of(Spawn("Other").AddComponent<MeshRenderer>()), 2);
}

}  // namespace
}  // namespace dt::test
