#include <gtest/gtest.h>

#include "platform/render/gl/GlMeshPass.h"

namespace dt::test {
namespace {

// The shadow map follows the view: it holds what the camera sees out to the shadow
// distance, whichever way the camera turns, at one size (so shadows do not swim).
TEST(GlMeshPass, TheShadowMapIsFittedToTheNearView) {
  const Matrix4x4 proj = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  const Vector3 eyes[] = {{0, 1.7f, 0}, {120, 30, -40}};
  const Vector3 turns[] = {{0, 0, 0}, {-10, 90, 0}, {25, 200, 0}, {80, 45, 0}};
  float radius = -1;
  for (const Vector3& eye : eyes)
    for (const Vector3& turn : turns) {
      SCOPED_TRACE(testing::Message() << "eye " << eye.x << " turn " << turn.y);
      const Quaternion rot = Quaternion::Euler(turn);
      const Vector3 forward = rot * Vector3{0, 0, 1};
      // As the camera makes it: its pose inverted, z flipped for GL.
      const Matrix4x4 viewProj = proj * Matrix4x4::TRS({}, Quaternion::identity(), {1, 1, -1}) *
                                 Matrix4x4::TRS(eye, rot, {1, 1, 1}).Inverse();
      const GlMeshPass::ShadowFit fit = GlMeshPass::FitShadow(viewProj.Inverse(), eye, forward);
      if (radius < 0) radius = fit.radius;
      EXPECT_FLOAT_EQ(fit.radius, radius);
      EXPECT_GT(Vector3::Dot(fit.centre - eye, forward), 0) << "the map lies ahead";
      // Points the camera sees near and at the shadow distance are inside.
      const Matrix4x4 inv = viewProj.Inverse();
      for (float x : {-1.0f, 0.0f, 1.0f})
        for (float y : {-1.0f, 0.0f, 1.0f}) {
          Vector3 dir = inv.MultiplyPoint({x, y, 1}) - eye;
          dir = dir / Vector3::Dot(dir, forward);
          for (float d : {1.0f, GlMeshPass::kShadowDistance * 0.5f, GlMeshPass::kShadowDistance})
            EXPECT_LE((eye + dir * d - fit.centre).magnitude(), fit.radius + 1e-3f);
        }
    }
  // Tight enough to keep the texels small: not the whole far plane.
  EXPECT_LT(radius, GlMeshPass::kShadowDistance * 1.5f);
}

}  // namespace
}  // namespace dt::test
