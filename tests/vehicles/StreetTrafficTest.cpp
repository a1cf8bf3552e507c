// The gameplay scene's street traffic over a long run in the city, from the scene data.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ContentFixture.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "platform/vehicle/TrafficNetwork.h"
#include "platform/vehicle/TrafficSpawner.h"

namespace dt::test {
namespace {

using StreetTrafficTest = ContentFixture;

// Steps the loaded gameplay scene 60 * 300 times and samples each computer-driven car after every
// step. Position and lane of the previous sample are kept per car, so distance and lane changes
// come from comparing neighbouring samples. The worst tilt, the worst sideways offset and the turn
// count are shared by the whole fleet, and the limits are checked once the run is over.
TEST_F(StreetTrafficTest, CarsDriveTheWholeGridForFiveMinutesWithoutAPileUp) {
  LoadGameplay(2);
  std::vector<ComputerDriver*> cars = world.FindObjectsOfType<ComputerDriver>();
  ASSERT_GE(cars.size(), 16u);
  ASSERT_NE(world.FindObjectOfType<TrafficSpawner>(), nullptr);
  const TrafficNetwork* net = world.FindObjectOfType<TrafficNetwork>();
  ASSERT_NE(net, nullptr);
  std::vector<float> travelled(cars.size(), 0);
  std::vector<int> lastLane;
  std::vector<Vector3> last;
  for (ComputerDriver* c : cars) {
    last.push_back(c->transform().position());
    lastLane.push_back(c->lane());
  }
  float worstTilt = 0, worstLane = 0;
  int crossStreet = 0;  // lane changes from one axis to the other: turns
  for (int i = 0; i < 60 * 300; ++i) {
    Step();
    for (std::size_t k = 0; k < cars.size(); ++k) {
      const ComputerDriver& c = *cars[k];
      const Vector3 p = c.transform().position();
      const float step = Vector3::Distance(p, last[k]);
      // A move of 5 or more in one step adds nothing, so being respawned cannot help a car to its
      // 1200.
      if (step < 5) travelled[k] += step;  // the spawner's jumps
      last[k] = p;
      // up().y is the cosine of the lean, so the 0.05 limit allows about 18 degrees.
      worstTilt = std::max(worstTilt, 1 - c.transform().up().y);
      if (c.lane() != lastLane[k]) {
        const TrafficLane &a = net->lane(lastLane[k]), &b = net->lane(c.lane());
        // Parallel and opposite lanes give 1 after fabs, lanes at right angles give 0; the
        // comparison adds 0 or 1.
        crossStreet += std::fabs(Vector3::Dot((a.to - a.from).normalized(),
                                              (b.to - b.from).normalized())) < 0.5f;
        lastLane[k] = c.lane();
      }
      if (!c.inJunction()) {
        const TrafficLane& l = net->lane(c.lane());
        const Vector3 dir = (l.to - l.from).normalized();
        Vector3 off = p - l.from;
        const float along = Vector3::Dot(off, dir);
        // Taking out the part along the lane leaves the sideways offset; height is dropped next.
        off = off - dir * along;
        off.y = 0;
        if (along > 10) worstLane = std::max(worstLane, off.magnitude());
      }
    }
  }
  for (std::size_t k = 0; k < cars.size(); ++k) {
    EXPECT_GT(travelled[k], 1200) << cars[k]->gameObject().Path();
    EXPECT_GT(cars[k]->transform().position().y, 0) << "on the road";
  }
  EXPECT_LT(worstLane, 1.0f) << "kept to their lanes";
  EXPECT_GT(crossStreet, 20) << "turned at junctions";
  EXPECT_LT(worstTilt, 0.05f) << "nobody rolled over or climbed another car";
}

}  // namespace
}  // namespace dt::test
