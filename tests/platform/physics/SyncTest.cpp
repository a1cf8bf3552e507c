#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace dt::test {
namespace {

using SyncTest = PhysicsScene;

// Whether a downward ray at (x, z) hits the object.
bool RayFinds(float x, float z, const GameObject& go) {
  RaycastHit hit;
  return Physics::Raycast({x, 10, z}, {0, -1, 0}, &hit, 20, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore) &&
         &hit.collider->gameObject() == &go;
}

TEST_F(SyncTest, RestingStaticCollidersAreNotVisitedAndMovedOnesAreFoundWhereTheyWent) {
  for (int i = 0; i < 20; ++i)
    StaticBox("Prop" + std::to_string(i), {i * 3.0f, 0.5f, 20}, {1, 1, 1});
  GameObject& door = StaticBox("Door", {0, 0.5f, 0}, {1, 1, 1});
  GameObject& frame = Spawn("Frame", {10, 0, 0});
  GameObject& hinge = StaticBox("Hinge", {10, 0.5f, 0}, {1, 1, 1});
  hinge.transform().SetParent(&frame.transform());
  Step(3);
  EXPECT_EQ(physics().syncVisitCount(), 0);
  EXPECT_TRUE(RayFinds(0, 0, door));

  door.transform().SetPosition({5, 0.5f, 0});
  Step();
  EXPECT_EQ(physics().syncVisitCount(), 1);
  EXPECT_TRUE(RayFinds(5, 0, door));
  EXPECT_FALSE(RayFinds(0, 0, door));

  // A parent's move carries the collider below it along.
  frame.transform().SetPosition({10, 0, 6});
  Step();
  EXPECT_TRUE(RayFinds(10, 6, hinge));
  EXPECT_FALSE(RayFinds(10, 0, hinge));

  // A layer change of a resting collider takes effect without a move.
  Step(2);
  door.SetLayer(Physics::kIgnoreRaycastLayer);
  Step();
  EXPECT_FALSE(RayFinds(5, 0, door));
  Step(2);
  EXPECT_EQ(physics().syncVisitCount(), 0);

  // A field changed on a resting collider is read on an explicit sync.
  door.GetComponent<BoxCollider>()->size = {1, 1, 8};
  door.SetLayer(0);
  Physics::SyncTransforms();
  EXPECT_TRUE(RayFinds(5, 3, door));
}

TEST_F(SyncTest, ACollidersLeavingWhileMovedDropsItFromTheSyncAndItsNeighboursStillSync) {
  GameObject& a = StaticBox("A", {0, 0.5f, 0}, {1, 1, 1});
  GameObject& b = StaticBox("B", {3, 0.5f, 0}, {1, 1, 1});
  GameObject& twin = Spawn("Twin", {6, 0.5f, 0});  // two colliders on one transform
  twin.AddComponent<BoxCollider>();
  auto& second = twin.AddComponent<SphereCollider>();
  Step();
  a.transform().SetPosition({0, 0.5f, 4});
  b.transform().SetPosition({3, 0.5f, 4});
  twin.transform().SetPosition({6, 0.5f, 4});
  a.GetComponent<BoxCollider>()->SetEnabled(false);
  second.SetEnabled(false);
  Step();
  EXPECT_EQ(physics().colliderCount(), 2);
  EXPECT_EQ(physics().syncVisitCount(), 2);
  EXPECT_TRUE(RayFinds(3, 4, b));
  EXPECT_TRUE(RayFinds(6, 4, twin));
  EXPECT_FALSE(RayFinds(0, 4, a));
  // The one left on the twin still hears its transform.
  twin.transform().SetPosition({6, 0.5f, 8});
  Step();
  EXPECT_TRUE(RayFinds(6, 8, twin));
}

}  // namespace
}  // namespace dt::test
