/*
 * Checks the static Physics queries against small scenes whose hit distances can be worked out by
 * hand. Each test places its objects, steps the world once and then casts or overlaps, comparing
 * the colliders found with the expected objects. Layer masks and trigger handling are varied
 * separately, so a wrong result points to one filter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/PhysicsScene.h"

namespace dt::test {
namespace {

using QueryTest = PhysicsScene;

TEST_F(QueryTest, RaycastRespectsLayerMasksAndTriggerInteraction) {
  Floor();
  GameObject& glass = TriggerBox("Glass", {0, 1, 2}, {4, 4, 0.2f});
  GameObject& near = StaticBox("Near", {0, 1, 4}, {4, 4, 1});
  near.SetLayer(9);
  GameObject& far = StaticBox("Far", {0, 1, 8}, {4, 4, 1});
  GameObject& ignored = StaticBox("Ignored", {0, 1, 1}, {4, 4, 0.2f});
  // Nearest to the ray's origin, so it would hide everything else if the default mask did not
  // leave its layer out.
  ignored.SetLayer(Physics::kIgnoreRaycastLayer);
  Step();

  // Distances are to front faces: Near is centred at z = 4 and 1 thick, giving 3.5. No object is
  // on layer 12, so the last case must miss.
  struct Case {
    int mask;
    QueryTriggerInteraction q;
    const GameObject* expected;
    float distance;
  } cases[] = {
      {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, &glass, 1.9f},
      {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, &near, 3.5f},
      {Physics::kDefaultRaycastLayers & ~(1 << 9), QueryTriggerInteraction::Ignore, &far, 7.5f},
      {1 << 9, QueryTriggerInteraction::Collide, &near, 3.5f},
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, &ignored, 0.9f},
      {1 << 12, QueryTriggerInteraction::Collide, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 100, c.mask, c.q);
    ASSERT_EQ(got, c.expected != nullptr) << c.mask;
    if (!got) continue;
    EXPECT_EQ(&hit.collider->gameObject(), c.expected) << c.mask;
    EXPECT_EQ(hit.transform.get(), &c.expected->transform());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.mask;
    // The ray starts at z = 0 with a unit direction along z, so the hit point's z equals the
    // distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  }
  // Calls that leave the trigger argument out follow this global setting, so the next ray passes
  // through Glass and reaches Near.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &near);
  // Short of the first wall, and the line cast between two points.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 3.0f));
  // Ends at z = 5, beyond Near's face at 3.5; the later cast to z = 3 stops short of it.
  EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 5}, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &near);
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 3}));
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, &hit));  // no direction
}

TEST_F(QueryTest, RaycastReportsTheRigidbodyOfACompoundBody) {
  GameObject& car = Spawn("Car", {0, 0, 5});
  // Kinematic, so gravity does not move the car during the step.
  car.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& door = Spawn("Door", {0, 0, 5}, &car.transform());
  // The offset puts the box at z = 3.5 to 4.5, so the distance shows that the collider's centre is
  // honoured.
  door.AddComponent<BoxCollider>().center = {0, 0, -1};
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.collider.get(), door.GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody.get(), car.GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform.get(), &door.transform());
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapSphereFindsWhatIsInsideOnceEach) {
  Floor();
  GameObject& a = Body("A", {1, 0.5f, 0});
  // The centre is about 2.26 from the query point, outside the radius of 2, but the ball's own
  // radius of 0.5 brings it within reach.
  GameObject& b = Body("B", {0, 0.5f, 2.2f}, true);
  b.SetLayer(9);
  GameObject& zone = TriggerBox("Zone", {-1.5f, 1, 0}, {1, 1, 1});
  Body("Out", {6, 0.5f, 0});
  Step();
  // Sorting makes the comparison independent of result order, and duplicates are kept so that a
  // collider reported twice fails.
  auto names = [](const std::vector<Collider*>& list) {
    std::vector<std::string> out;
    for (Collider* c : list) out.push_back(c->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 2)),
            (std::vector<std::string>{"A", "B", "Floor", "Zone"}));
  // The mask removes B and the trigger setting removes Zone, leaving the two solid colliders on
  // the default layer.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 2, ~(1 << 9), QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"A", "Floor"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 5, 0}, 1)), std::vector<std::string>{});
  EXPECT_TRUE(Physics::CheckSphere({1, 1, 0}, 0.1f));
  (void)a;
  (void)zone;
}

}  // namespace
}  // namespace dt::test
