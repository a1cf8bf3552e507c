// A car driven at full throttle on the shipped scene: a lamp post it strikes goes down and a
// civilian it strikes is run over, and neither stops the car dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/EnemyBehaviour.h"
#include "content/ContentFixture.h"
#include "platform/vehicle/CarController.h"
#include "vehicles/Knockable.h"
#include "vehicles/VehicleExit.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

class VehicleImpactTest : public ContentFixture {
 protected:
  void SetUp() override {
    LoadGameplay(2);
    StepSeconds(2);
    const VehicleStand* stand = world.FindObjectOfType<VehicleStand>();
    ASSERT_NE(stand, nullptr);
    car = stand->vehicles[0].get();
    ASSERT_NE(car, nullptr);
    player = lm->Player_Main.get();
  }
  // Sets the car `run` metres short of `at` on the road, facing it along a street (a little
  // off the street's axis when `at` stands on the sidewalk), and gets the player in at its
  // door. False when no street leads to `at` from there.
  bool RunUpTo(const Vector3& at, float run) {
    const Vector3 ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    // Out of the way of the probes meanwhile.
    const Vector3 parked = car->transform().position();
    car->transform().SetPosition(parked + Vector3{0, 100, 0});
    for (const Vector3& w : ways)
      for (const float off : {3.5f, -3.5f}) {
        const Vector3 from = at + w * run + Vector3{w.z, 0, -w.x} * off;
        const Vector3 dir = (at - from).normalized();
        // On the road for the run-up, up the kerb at the end.
        bool road = true;
        for (float t = 0; t < run * 0.5f; t += 4)
          road = road && SurfaceBelow(from + dir * t) < 0.05f;
        if (!road) continue;
        RaycastHit hit;
        Physics::SyncTransforms();
        if (Physics::Linecast(from + Vector3{0, 1, 0}, at + Vector3{0, 1, 0} - dir, &hit,
                              Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
          continue;
        car->transform().SetPositionAndRotation(from + Vector3{0, 0.4f, 0},
                                                Quaternion::LookRotation(dir));
        StepSeconds(1);
        player->transform().SetPosition(car->transform().position() -
                                        car->transform().right() * 2.1f - Vector3{0, 0.4f, 0});
        StepSeconds(0.3);
        Press("Enter");
        StepSeconds(1.2);
        return car->GetComponent<VehicleExit>()->opened;
      }
    car->transform().SetPosition(parked);
    return false;
  }
  // Full throttle until `struck` holds; the speed just before it and 0.3 s after.
  template <class Pred>
  void Drive(Pred struck, float* before, float* after) {
    const CarController* drive = car->GetComponent<CarController>();
    SetAxis("Vertical", 1);
    float last = 0;
    const bool hit = StepUntil(
        [&] {
          if (struck()) return true;
          last = std::fabs(drive->speed());
          return false;
        },
        8);
    ASSERT_TRUE(hit);
    *before = last;
    StepSeconds(0.3);
    *after = std::fabs(drive->speed());
  }

  GameObject *car = nullptr, *player = nullptr;
};

TEST_F(VehicleImpactTest, ALampPostStruckAtSpeedGoesDownAndTheCarDrivesOn) {
  // The nearest lamp a street leads to, from the parked car.
  std::vector<Knockable*> posts = world.FindObjectsOfType<Knockable>();
  const Vector3 start = car->transform().position();
  std::sort(posts.begin(), posts.end(), [&](Knockable* a, Knockable* b) {
    return Vector3::Distance(a->transform().position(), start) <
           Vector3::Distance(b->transform().position(), start);
  });
  Knockable* post = nullptr;
  for (Knockable* k : posts)
    if (RunUpTo(k->transform().position(), 45)) {
      post = k;
      break;
    }
  ASSERT_NE(post, nullptr) << "no lamp to run at";
  float before = 0, after = 0;
  Drive([&] { return post->knocked(); }, &before, &after);
  EXPECT_GT(before, 12) << "struck at speed";
  EXPECT_GT(after, before * 0.6f) << "not stopped dead";
  StepSeconds(2);
  EXPECT_LT(post->transform().up().y, 0.7f) << "the post lies down";
}

TEST_F(VehicleImpactTest, ACivilianInTheWayIsRunOverAndTheCarDrivesOn) {
  EnemyBehaviour* civilian = nullptr;
  for (EnemyBehaviour* e : world.FindObjectsOfType<EnemyBehaviour>())
    if (e->gameObject().CompareTag("Civilian")) civilian = e;
  ASSERT_NE(civilian, nullptr);
  // Out in the street ahead of the parked car, standing.
  const Vector3 road = car->transform().position() + car->transform().forward() * 45;
  // He stands there (his walk switched off), as a pedestrian waiting to cross does.
  for (const char* walk : {"Papolation", "PapulationScript", "NavMeshAgent"})
    if (Component* c = civilian->gameObject().GetComponentByName(walk))
      if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(false);
  civilian->transform().SetPosition({road.x, 0, road.z});
  ASSERT_TRUE(RunUpTo(civilian->transform().position(), 40));
  float before = 0, after = 0;
  Drive([&] { return civilian->isDead; }, &before, &after);
  EXPECT_GT(before, 12);
  EXPECT_GT(after, before * 0.8f) << "a person does not stop a car";
}

}  // namespace
}  // namespace dt::test
