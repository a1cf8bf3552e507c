/*
 * Checks transform rotation, parenting, point conversion and path lookup on small scenes,
 * comparing vectors per component within a tolerance. The expected numbers fix the conventions:
 * forward is +z, right is +x, and a yaw of 90 degrees turns forward onto +x. Each test spawns its
 * own objects and reads poses back without stepping a frame.
 */
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace dt::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = SceneFixture;

TEST_F(TransformTest, YawTurnsForwardTowardsRightPitchLooksDown) {
  GameObject& a = Spawn("a");
  a.transform().SetEulerAngles({0, 90, 0});
  ExpectNear(a.transform().forward(), {1, 0, 0});
  ExpectNear(a.transform().right(), {0, 0, -1});
  a.transform().SetEulerAngles({30, 0, 0});
  EXPECT_LT(a.transform().forward().y, 0);
  a.transform().SetEulerAngles({10, 250, 20});
  ExpectNear(a.transform().eulerAngles(), {10, 250, 20}, 1e-3f);
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
  GameObject& p = Spawn("p", {10, 0, 0});
  GameObject& c = Spawn("c", {}, &p.transform());
  c.transform().SetLocalPosition({0, 0, 5});
  ExpectNear(c.transform().position(), {10, 0, 5});
  p.transform().SetEulerAngles({0, 90, 0});
  // The yaw carries the child's local offset of 5 along z onto x: 10 + 5 = 15.
  ExpectNear(c.transform().position(), {15, 0, 0});
  c.transform().SetParent(nullptr, true);
  ExpectNear(c.transform().position(), {15, 0, 0});
  // With false the local values are kept, so the old world position (15, 0, 0) is now read
  // relative to the parent.
  c.transform().SetParent(&p.transform(), false);
  ExpectNear(c.transform().localPosition(), {15, 0, 0});
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
  GameObject& p = Spawn("p", {1, 2, 3});
  p.transform().SetEulerAngles({0, 45, 0});
  p.transform().SetLocalScale({2, 2, 2});
  Vector3 w = p.transform().TransformPoint({1, 0, 0});
  ExpectNear(p.transform().InverseTransformPoint(w), {1, 0, 0});
  p.transform().LookAt(Vector3{1, 2, 13});
  ExpectNear(p.transform().forward(), {0, 0, 1});
}

TEST_F(TransformTest, FindByPathAndCyclesRefused) {
  GameObject& a = Spawn("a");
  GameObject& b = Spawn("b", {}, &a.transform());
  GameObject& c = Spawn("c", {}, &b.transform());
  EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
  EXPECT_EQ(world.Find("a/b/c"), &c);
  a.transform().SetParent(&c.transform());
  // c is a grandchild of a, so the call would close a loop; a stays a root instead.
  EXPECT_EQ(a.transform().parent(), nullptr);
}

}  // namespace
}  // namespace dt::test
