// Taking over a street car on the shipped gameplay scene: the button shows only while the
// car is within reach, the player is seated in the car he stands at, and he steps out
// beside it with the driving HUD gone.
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "platform/vehicle/CarDashboard.h"
#include "platform/vehicle/ComputerDriver.h"
#include "vehicles/VehicleExit.h"

namespace dt::test {
namespace {

class CarjackTest : public ContentFixture {
 protected:
  void SetUp() override {
    LoadGameplay(5);
    StepSeconds(2);
    player = lm->Player_Main.get();
    ASSERT_NE(player, nullptr);
    carDoor = Any("carDoorPrompt");
    for (const auto& go : world.objects())
      if (go->tag() == "TakeoverCar") takeover = go.get();
    ASSERT_NE(takeover, nullptr);
    dash = world.FindObjectOfType<CarDashboard>(true);
    ASSERT_NE(dash, nullptr);
    parked = takeover->transform().position();
  }
  bool Prompt() const { return carDoor && carDoor->activeInHierarchy(); }
  // A street car cruising on a lane, well short of its next junction.
  GameObject* CruisingCar() {
    for (int tries = 0; tries < 600; ++tries) {
      for (ComputerDriver* d : world.FindObjectsOfType<ComputerDriver>()) {
        if (d->inJunction()) continue;
        if (d->gameObject().name() != "TrafficCar" || d->standing() > 0) continue;
        if (d->clearAhead() < d->sensorRange) continue;
        return &d->gameObject();
      }
      Step();
    }
    return nullptr;
  }
  // The player steps up beside the car's door (he stands still from then on).
  void StepUpTo(GameObject& car) {
    const Transform& t = car.transform();
    Vector3 at = t.position() - t.right() * 2.2f;
    at.y = SurfaceBelow(at);
    player->transform().SetPosition(at);
  }

  GameObject *player = nullptr, *carDoor = nullptr, *takeover = nullptr;
  CarDashboard* dash = nullptr;
  Vector3 parked;
};

TEST_F(CarjackTest, TheButtonGoesWhenTheCarDrivesOffAndItsPressThenDoesNothing) {
  ASSERT_NE(carDoor, nullptr);
  EXPECT_FALSE(dash->gameObject().activeInHierarchy()) << "no dashboard on foot";
  GameObject* car = CruisingCar();
  ASSERT_NE(car, nullptr);
  StepUpTo(*car);
  ASSERT_TRUE(StepUntil([&] { return Prompt(); }, 0.5)) << "the button shows beside the car";
  // The car drives on; the player waits where he stands (until no street car is near).
  const auto away = [&](const GameObject& c) {
    return Vector3::Distance(c.transform().position(), player->transform().position());
  };
  ASSERT_TRUE(StepUntil(
      [&] {
        if (away(*car) < 12) return false;
        for (ComputerDriver* d : world.FindObjectsOfType<ComputerDriver>())
          if (away(d->gameObject()) < 8) return false;
        return true;
      },
      20));
  EXPECT_FALSE(Prompt()) << "out of reach, no button";
  Press("Enter");
  StepSeconds(1.5);
  EXPECT_TRUE(player->activeInHierarchy()) << "still on foot";
  EXPECT_TRUE(car->activeSelf()) << "the street car drives on";
  EXPECT_LT(Vector3::Distance(takeover->transform().position(), parked), 1) << "not taken";
  EXPECT_FALSE(takeover->GetComponent<VehicleExit>()->opened);
}

TEST_F(CarjackTest, ThePlayerSitsInTheCarHeTakesAndStepsOutBesideIt) {
  GameObject* car = CruisingCar();
  ASSERT_NE(car, nullptr);
  StepUpTo(*car);
  ASSERT_TRUE(StepUntil([&] { return Prompt(); }, 0.5));
  Press("Enter");  // as soon as it shows
  StepSeconds(0.5);
  auto* exit = takeover->GetComponent<VehicleExit>();
  ASSERT_TRUE(exit->opened);
  EXPECT_FALSE(car->activeSelf()) << "the street car gave way to the take-over car";
  EXPECT_EQ(player->transform().parent(), &takeover->transform());
  EXPECT_LT(Vector3::Distance(player->transform().position(), takeover->transform().position()),
            0.5f)
      << "in the driver's seat";
  EXPECT_GT(Vector3::Dot(player->transform().forward(), takeover->transform().forward()), 0.99f)
      << "facing the way the car faces";
  EXPECT_TRUE(dash->gameObject().activeInHierarchy()) << "the dashboard shows while driving";
  // A short drive, then out.
  SetAxis("Vertical", 1);
  StepSeconds(2);
  SetAxis("Vertical", -1);
  StepSeconds(2);
  SetAxis("Vertical", 0);
  StepSeconds(1);
  Press("Exit");
  StepSeconds(1.5);
  EXPECT_FALSE(exit->opened);
  EXPECT_TRUE(player->activeInHierarchy());
  EXPECT_EQ(player->transform().parent(), nullptr);
  const Vector3 p = player->transform().position(), c = takeover->transform().position();
  EXPECT_LT(Vector3::Distance({p.x, 0, p.z}, {c.x, 0, c.z}), 3) << "beside the car";
  EXPECT_GT(Vector3::Distance({p.x, 0, p.z}, {c.x, 0, c.z}), 1.2f) << "not inside it";
  // (Just past his own body: the probe from above would meet him.)
  const Vector3 past = p + (p - c).normalized() * 0.8f;
  EXPECT_NEAR(p.y, SurfaceBelow({past.x, 0, past.z}), 0.3f) << "on the ground";
  EXPECT_FALSE(dash->gameObject().activeInHierarchy()) << "no dashboard on foot";
}

}  // namespace
}  // namespace dt::test
