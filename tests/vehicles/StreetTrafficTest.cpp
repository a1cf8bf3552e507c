// The gameplay scene's street traffic over a long run in the city, from the scene data.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ContentFixture.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "platform/vehicle/TrafficSpawner.h"

namespace dt::test {
namespace {

using StreetTrafficTest = ContentFixture;

TEST_F(StreetTrafficTest, CarsKeepDrivingTheirLanesForThreeMinutesWithoutAPileUp) {
  LoadGameplay(2);
  std::vector<ComputerDriver*> cars = world.FindObjectsOfType<ComputerDriver>();
  ASSERT_GE(cars.size(), 8u);
  ASSERT_NE(world.FindObjectOfType<TrafficSpawner>(), nullptr);
  std::vector<float> travelled(cars.size(), 0);
  std::vector<Vector3> last;
  for (ComputerDriver* c : cars) last.push_back(c->transform().position());
  float worstTilt = 0;
  for (int i = 0; i < 60 * 180; ++i) {
    Step();
    for (std::size_t k = 0; k < cars.size(); ++k) {
      const Vector3 p = cars[k]->transform().position();
      const float step = Vector3::Distance(p, last[k]);
      if (step < 5) travelled[k] += step;  // lane restarts and the spawner jump
      last[k] = p;
      worstTilt = std::max(worstTilt, 1 - cars[k]->transform().up().y);
    }
  }
  for (std::size_t k = 0; k < cars.size(); ++k) {
    EXPECT_GT(travelled[k], 900) << cars[k]->gameObject().Path();
    const Vector3 p = cars[k]->transform().position();
    const float x = std::fmod(std::fabs(p.x), 74.0f);
    EXPECT_NEAR(std::min(x, 74 - x), 3.5f, 1.0f) << cars[k]->gameObject().Path() << " in its lane";
    EXPECT_GT(p.y, 0) << "on the road";
  }
  EXPECT_LT(worstTilt, 0.05f) << "nobody rolled over or climbed another car";
}

}  // namespace
}  // namespace dt::test
