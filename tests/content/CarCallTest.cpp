// The player's summons on the shipped data: in a level whose stand parked his car, "Call car"
// brings it from afar to the roadside beside him, where he can get in.
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

class CarCallTest : public ContentFixture {};

TEST_F(CarCallTest, CallCarBringsTheParkedCarBesideThePlayer) {
  LoadGameplay(2);
  StepSeconds(1);
  const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
  ASSERT_NE(stand, nullptr);
  GameObject* car = stand->vehicles[0].get();  // vehicle 1, a new install's
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(Active("btnCallCar")) << "the stand shows the call";
  // Walked off two blocks and more: the car is far behind.
  GameObject* player = lm->Player_Main.get();
  Vector3 far = car->transform().position() + Vector3{0, 0, 60};
  far.y = SurfaceBelow(far);
  player->transform().SetPosition(far);
  StepSeconds(0.5);
  ASSERT_GT(Vector3::Distance(car->transform().position(), player->transform().position()), 50);

  ASSERT_TRUE(UI::Click(world, "btnCallCar"));
  StepSeconds(2);  // it drops onto its wheels
  const Vector3 at = car->transform().position();
  EXPECT_LT(Vector3::Distance(at, player->transform().position()), 8);
  EXPECT_TRUE(car->activeInHierarchy());
  EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().magnitude(), 1);
  // The car door's prompt comes on walking up to it.
  const auto* enter = player->GetComponent<VehicleEnter>();
  ASSERT_NE(enter, nullptr);
  Vector3 door = at + car->transform().right() * 2.1f;
  door.y = SurfaceBelow(door);
  player->transform().SetPosition(door);
  StepSeconds(0.5);
  EXPECT_TRUE(enter->CarDoor && enter->CarDoor->activeSelf());
}

}  // namespace
}  // namespace dt::test
