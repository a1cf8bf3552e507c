#include <gtest/gtest.h>

#include "platform/render/Frustum.h"

namespace dt::test {
namespace {

// A camera at the origin looking down +z (as the game's cameras make their matrices), 60
// degrees high, seeing 1 to 100 m.
Matrix4x4 ViewProj() {
  return Matrix4x4::Perspective(60, 16.0f / 9.0f, 1, 100) *
         Matrix4x4::TRS({}, Quaternion::identity(), {1, 1, -1});
}

TEST(Frustum, KeepsWhatReachesIntoTheViewAndDropsTheRest) {
  const Frustum view(ViewProj());
  const Vector3 unit{0.5f, 0.5f, 0.5f};
  const struct {
    const char* what;
    Matrix4x4 model;
    bool kept;
  } cases[] = {
      {"ahead", Matrix4x4::TRS({0, 0, 10}, Quaternion::identity(), {1, 1, 1}), true},
      {"behind", Matrix4x4::TRS({0, 0, -10}, Quaternion::identity(), {1, 1, 1}), false},
      {"far off to the side", Matrix4x4::TRS({40, 0, 10}, Quaternion::identity(), {1, 1, 1}),
       false},
      {"past the far plane", Matrix4x4::TRS({0, 0, 102}, Quaternion::identity(), {1, 1, 1}), false},
      {"straddling the far plane",
       Matrix4x4::TRS({0, 0, 100.4f}, Quaternion::identity(), {1, 1, 1}), true},
      // Its centre lies outside; only its length brings it in.
      {"a long wall beside reaching in",
       Matrix4x4::TRS({30, 0, 5}, Quaternion::identity(), {70, 1, 1}), true},
      {"the same wall stood on end",
       Matrix4x4::TRS({30, 0, 5}, Quaternion::Euler(0, 0, 90), {70, 1, 1}), false},
      // Behind the camera, but its far end is in view.
      {"a long box through the eye",
       Matrix4x4::TRS({0, 0, -10}, Quaternion::identity(), {1, 1, 30}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(view.Overlaps(c.model, unit), c.kept) << c.what;

  // A box off its model's origin: the offset, scaled and turned, decides.
  const Matrix4x4 turned = Matrix4x4::TRS({0, 0, 10}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  EXPECT_TRUE(view.Overlaps(turned, {0, 0, 0}, unit));
  EXPECT_FALSE(view.Overlaps(turned, {20, 0, 0}, unit)) << "20 along x is 40 m behind";
  EXPECT_TRUE(view.Overlaps(turned, {-20, 0, 0}, unit));
}

// The sun's map is an orthographic box: what lies beyond its sides is dropped, whatever
// the distance along the light.
TEST(Frustum, AnOrthographicLightSpaceIsABox) {
  Matrix4x4 light;  // 10 m each way across, 50 m along the light (z)
  light.m[0] = light.m[5] = 0.1f;
  light.m[10] = 0.02f;
  const Frustum box(light);
  const Vector3 unit{0.5f, 0.5f, 0.5f};
  auto at = [](Vector3 p) { return Matrix4x4::TRS(p, Quaternion::identity(), {1, 1, 1}); };
  EXPECT_TRUE(box.Overlaps(at({9, -9, 49}), unit));
  EXPECT_TRUE(box.Overlaps(at({10.4f, 0, 0}), unit));
  EXPECT_FALSE(box.Overlaps(at({10.6f, 0, 0}), unit));
  EXPECT_FALSE(box.Overlaps(at({0, 0, -51}), unit));
}

}  // namespace
}  // namespace dt::test
