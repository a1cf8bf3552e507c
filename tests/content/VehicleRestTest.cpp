// Cars at rest on the shipped scene stand their drawn tyres on the road: the models are
// placed where the suspension holds the body, neither sunk into the road nor floating.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/ContentFixture.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/VertexModel.h"
#include "platform/vehicle/ComputerDriver.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

using VehicleRestTest = ContentFixture;

// The lowest point of the car's drawn body, in world space.
float LowestDrawn(const GameObject& car) {
  const ModelRenderer* look = car.GetComponentInChildren<ModelRenderer>();
  const VertexModel* model = look ? look->body() : nullptr;
  if (!model) return 1e9f;
  const Matrix4x4 m = look->ModelMatrix();
  const float* p = model->positions(0);
  float lowest = 1e9f;
  for (int v = 0; v < model->vertexCount(); ++v)
    lowest = std::min(lowest, m.MultiplyPoint3x4({p[3 * v], p[3 * v + 1], p[3 * v + 2]}).y);
  return lowest;
}

TEST_F(VehicleRestTest, ParkedAndStreetCarsStandOnTheRoad) {
  LoadGameplay(2);
  StepSeconds(4);  // dropped onto their springs and settled
  const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
  ASSERT_NE(stand, nullptr);
  const GameObject* parked = stand->vehicles[0].get();
  ASSERT_TRUE(parked && parked->activeInHierarchy());
  EXPECT_NEAR(LowestDrawn(*parked), 0, 0.08f) << "the car at the kerb";
  int cars = 0;
  for (const ComputerDriver* d : world.FindObjectsOfType<ComputerDriver>()) {
    if (d->gameObject().name() != "TrafficCar") continue;
    ++cars;
    EXPECT_NEAR(LowestDrawn(d->gameObject()), 0, 0.1f) << d->gameObject().Path();
  }
  EXPECT_GE(cars, 16);
}

}  // namespace
}  // namespace dt::test
