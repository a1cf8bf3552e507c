// Bringing the player's hidden car or bike to the roadside beside the summoning point.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "support/SceneFixture.h"
#include "vehicles/CarAndBikeSpawn.h"

namespace dt::test {
namespace {

class CarAndBikeSpawnTest : public SceneFixture {
 protected:
  CarAndBikeSpawnTest() {
    car = &Spawn("Car");
    car->SetActive(false);
    bike = &Spawn("Bike");
    bike->SetActive(false);
    // Facing +x: the right is -z.
    spawn = &Spawn("Summon", {10, 0, 10}).AddComponent<CarAndBikeSpawn>();
    spawn->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    spawn->Car = car;
    spawn->Bike = bike;
    spawn->CarDistance = 6;
    spawn->BikeDistance = 2;
    spawn->Height = 1;
  }
  GameObject *car, *bike;
  CarAndBikeSpawn* spawn;
};

TEST_F(CarAndBikeSpawnTest, PlacesOnTheRightUnlessAWallIsWithinAMetreThenOnTheLeft) {
  struct Case {
    const char* walls;  // r: 0.6 m to the right, R: 3 m to the right, l: 2 m to the left
    bool placed;
    float z;  // where the car ends up across the street
  } cases[] = {{"", true, 10 - 3}, {"R", true, 10 - 3}, {"r", true, 10 + 3}, {"rl", false, 0}};
  for (const Case& c : cases) {
    std::vector<GameObject*> walls;
    for (const char* w = c.walls; *w; ++w) {
      const float z = *w == 'r' ? 10 - 0.6f : *w == 'R' ? 10 - 3.2f : 10 + 2;
      walls.push_back(&Spawn("Wall", {10, 1, z}));
      walls.back()->AddComponent<BoxCollider>().size = {4, 2, 0.2f};
    }
    Step();
    car->SetActive(false);
    car->transform().SetPosition({});
    log.Clear();
    spawn->CarSpawn();
    EXPECT_EQ(car->activeSelf(), c.placed) << c.walls;
    if (c.placed) {
      // 2 m up and 3 m ahead of the probe point, which is 1 m above the summoning point.
      const Vector3 p = car->transform().position();
      EXPECT_NEAR(p.x, 13, 1e-4f) << c.walls;
      EXPECT_NEAR(p.y, 3, 1e-4f) << c.walls;
      EXPECT_NEAR(p.z, c.z, 1e-4f) << c.walls;
      EXPECT_NEAR(car->transform().eulerAngles().y, 90, 0.01f);
    } else {
      EXPECT_TRUE(log.Contains("Not Sutable point for car"));
    }
    for (GameObject* w : walls) world.Destroy(w);
    Step();
  }
  // The bike uses its own distance.
  spawn->BikeSpawn();
  EXPECT_TRUE(bike->activeSelf());
  EXPECT_NEAR(bike->transform().position().z, 10 - 1, 1e-4f);
}

}  // namespace
}  // namespace dt::test
