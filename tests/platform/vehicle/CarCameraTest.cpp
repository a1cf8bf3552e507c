/*
 * Checks where the car camera ends up and what the dashboard reads from the car it follows. The
 * camera and its view switcher share one rig object, and the camera is given its target in the
 * fixture's constructor. Most tests move a bare object in place of a car, so its position and
 * heading are set exactly; the dashboard test needs a real driven car and retargets the camera to
 * it. Changes show only after a step, so each test steps before it reads a position.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraSwitch.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDashboard.h"

namespace dt::test {
namespace {

class CarCameraTest : public PhysicsScene {
 protected:
  CarCameraTest() {
    Floor();
    car = &Spawn("Car", {0, 0, 0});
    GameObject& rig = Spawn("CarCamera", {0, 50, 0});
    cam = &rig.AddComponent<CarCamera>();
    views = &rig.AddComponent<CarCameraSwitch>();
    cam->SetTarget(&car->transform());
  }
  Vector3 At() const { return cam->transform().position(); }
  GameObject* car;
  CarCamera* cam;
  CarCameraSwitch* views;
};

TEST_F(CarCameraTest, TheSwitcherStepsThroughTheViewsAndWrapsToTheFirst) {
  // Anything outside the three views after the increment selects view 0. This is not a plain
  // remainder: a counter of 10 becomes 11, and 11 % 3 would give 2.
  struct Case {
    int counter, selected;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {10, 0}, {-5, 0}};
  for (const Case& c : cases) {
    views->view = c.counter;
    views->ChangeView();
    EXPECT_EQ(views->view, c.selected) << c.counter;
    EXPECT_EQ(cam->view(), c.selected) << c.counter;
  }
  // The button does the same.
  views->view = 0;
  Press("ChangeView");
  Step(2);
  EXPECT_EQ(cam->view(), 1);
}

TEST_F(CarCameraTest, ChasesBehindTheCarEasesAfterItAndRidesTheBonnetRigidly) {
  Step();
  EXPECT_NEAR(At().z, -6.5f, 0.01f) << "snapped behind the car at first";
  EXPECT_NEAR(At().y, 2.3f, 0.01f);
  EXPECT_GT(cam->transform().forward().z, 0.9f);  // looking ahead over the car
  car->transform().SetPosition({0, 0, 10});
  Step();
  // The goal is now z = 3.5, so after one step the camera must still be more than 1 m short of it.
  EXPECT_LT(At().z, 10 - 6.5f - 1) << "eased, not jumped";
  StepSeconds(2);
  EXPECT_NEAR(At().z, 10 - 6.5f, 0.05f);
  // Turning the car swings the chase view round behind it.
  car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  StepSeconds(2);
  // At a yaw of 90 the car faces +x, so 6.5 m behind it is x = -6.5.
  EXPECT_NEAR(At().x, -6.5f, 0.05f);
  // The step after the switch settles the new view first, so the next one measures only how it
  // follows the car. A single step must then carry the camera the full 10 m; x is 0.9 because the
  // car still faces +x.
  cam->SetView(2);
  Step();
  car->transform().SetPosition({0, 0, 20});
  Step();
  EXPECT_NEAR(At().x, 0.9f, 0.01f);
  EXPECT_NEAR(At().z, 20, 0.01f);
}

TEST_F(CarCameraTest, NeverEndsUpInsideAWallBehindTheCar) {
  // The wall fills z = -4.5 to -3.5, so the usual chase position at -6.5 lies beyond it.
  StaticBox("Wall", {0, 3, -4}, {20, 6, 1});  // near face at z = -3.5
  for (int view : {0, 1}) {
    cam->SetView(view);
    StepSeconds(1);
    EXPECT_GT(At().z, -3.5f + cam->collisionRadius - 0.05f) << view;
    EXPECT_LT(At().z, 0) << view;
    // Moving the car away frees the view again.
  }
  car->transform().SetPosition({0, 0, 30});
  cam->SetView(0);
  StepSeconds(3);
  EXPECT_NEAR(At().z, 30 - 6.5f, 0.05f);
}

TEST_F(CarCameraTest, TheDashboardShowsSpeedGearAndRevsOfTheFollowedCar) {
  StaticBox("Road", {0, -0.5f, 200}, {40, 1, 400});
  GameObject& body = Spawn("Driven", {5, 0.6f, 0});
  body.AddComponent<Rigidbody>().mass = 1200;
  auto& box = body.AddComponent<BoxCollider>();
  box.center = {0, 0.55f, 0};
  box.size = {1.8f, 0.8f, 4.2f};
  auto& driven = body.AddComponent<CarController>();
  driven.controllable = true;
  driven.engineRunning = true;
  cam->SetTarget(&body.transform());
  GameObject& panel = Spawn("Dashboard");
  auto& dash = panel.AddComponent<CarDashboard>();
  // The dashboard is given only the camera, and gets the car through the camera's target.
  dash.carCamera = cam;
  dash.speedText = &Spawn("Speed", {}, &panel.transform()).AddComponent<Text>();
  dash.gearText = &Spawn("Gear", {}, &panel.transform()).AddComponent<Text>();
  dash.revCounter = &Spawn("Revs", {}, &panel.transform()).AddComponent<Image>();
  StepSeconds(1);
  EXPECT_EQ(dash.speedText->text, "0 km/h");
  EXPECT_EQ(dash.gearText->text, "1");
  EXPECT_NEAR(dash.revCounter->fillAmount(), 0, 0.01f);
  SetAxis("Vertical", 1);
  StepSeconds(3);
  // stoi stops at the blank, so only the number before the unit is read. The speed is in m/s,
  // hence the factor 3.6 below.
  const int kmh = std::stoi(dash.speedText->text);
  EXPECT_NEAR(kmh, driven.speed() * 3.6f, 1.5f);
  EXPECT_GT(kmh, 30);
  EXPECT_EQ(dash.gearText->text, std::to_string(driven.gear()));
  EXPECT_GT(dash.revCounter->fillAmount(), 0.2f);
  // Five seconds are enough to brake to a stop and then engage reverse with the pedal still held.
  SetAxis("Vertical", -1);
  StepSeconds(5);
  EXPECT_EQ(dash.gearText->text, "R");
}

}  // namespace
}  // namespace dt::test
