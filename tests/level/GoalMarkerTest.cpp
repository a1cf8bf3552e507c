// A level's next goal is marked on the minimap from any distance, on the shipped data: after
// the shop detour the level's vehicle stands far beyond the map's range, and its marker
// shows as an arrow on the map's rim pointing at it, with its sign floating above it; once
// the finish is reached its marker goes.
#include <gtest/gtest.h>

#include <cmath>

#include "level/LevelManager.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/ui/MinimapView.h"
#include "platform/ui/UI.h"
#include "state/Objective.h"
#include "support/GameFixture.h"
#include "vehicles/BikeExit.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleStand.h"

namespace dt::test {
namespace {

struct Goal {
  int level;
  bool walkedFinishCounts;  // level 7's finish counts only when ridden
};

class GoalMarkerTest : public GameFixture, public ::testing::WithParamInterface<Goal> {
 protected:
  // The level's vehicle: the one its stand brought, else the level's own bike.
  GameObject* Vehicle(GameObject& level) {
    if (auto* stand = level.GetComponentInChildren<VehicleStand>(true)) {
      for (const auto& v : stand->vehicles)
        if (v && v->activeInHierarchy()) return v.get();
      return nullptr;
    }
    auto* bike = level.GetComponentInChildren<BikeExit>(true);
    return bike ? &bike->gameObject() : nullptr;
  }
  static Collider* Trigger(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
      if (c->isTrigger) return c;
    return nullptr;
  }
  // What the HUD minimap draws for `m`: nothing, a dot, or an arrow on the rim.
  std::optional<MinimapView::Blip> Drawn(const MinimapView& view, const MinimapMarker& m) {
    const Transform* centre = view.Centre();
    if (!centre || !m.shown()) return std::nullopt;
    return view.Place(*centre, m.transform().position(), m.pointer);
  }
};

TEST_P(GoalMarkerTest, FromTheShopDoorTheVehiclePointsAndTheReachedFinishLosesItsMarker) {
  const Goal& g = GetParam();
  GameCurrency::Of(world).SetCurrency(2500);  // the paired pistols are affordable: detour
  GameManager::Of(world).CurrentLevel = g.level;
  Load(SceneId::Gameplay);
  Step();
  LevelManager* lm = LevelManager::Instance.get();
  ASSERT_NE(lm, nullptr);
  ASSERT_TRUE(lm->isGoTOBuy);
  StepSeconds(0.7);  // placed at the shop door
  Any("StorePanel")->SetActive(true);
  Step();
  ASSERT_TRUE(UI::Click(world, "tab1"));
  ASSERT_TRUE(UI::Click(world, "storeCanvas/StorePanel/AutoMag III/Button"));
  ASSERT_TRUE(UI::Click(world, "storeClose"));
  StepSeconds(0.5);
  GameObject* level = lm->Levels[static_cast<std::size_t>(g.level - 1)].Level_Object.get();
  ASSERT_TRUE(level && level->activeInHierarchy());

  auto* view = world.FindObjectOfType<MinimapView>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Centre(), &lm->Player_Main->transform());
  GameObject* vehicle = Vehicle(*level);
  ASSERT_NE(vehicle, nullptr);
  auto* marker = vehicle->GetComponent<MinimapMarker>();
  ASSERT_NE(marker, nullptr);
  const Vector3 from = lm->Player_Main->transform().position();
  const Vector3 to = vehicle->transform().position();
  EXPECT_GT(std::hypot(to.x - from.x, to.z - from.z), view->range * 1.05f) << "off the map";
  auto arrow = Drawn(*view, *marker);
  ASSERT_TRUE(arrow);
  EXPECT_TRUE(arrow->edge);
  EXPECT_NEAR(std::max(std::fabs(arrow->point.x), std::fabs(arrow->point.y)), 1.0f, 1e-4f);
  // On a map wide enough to hold it the same marker is a dot where the arrow points.
  const float range = view->range;
  view->range = 1000;
  auto dot = Drawn(*view, *marker);
  view->range = range;
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->edge);
  EXPECT_NEAR(std::remainder(dot->angle - arrow->angle, 2 * Mathf::PI), 0, 1e-3f);
  ASSERT_NE(marker->sign.get(), nullptr);
  EXPECT_TRUE(marker->sign->activeInHierarchy()) << "the sign floats above the vehicle";

  // The finish point, first walked into.
  Objective* finish = nullptr;
  for (Objective* o : level->GetComponentsInChildren<Objective>(true))
    if (o->kind == "finish") finish = o;
  ASSERT_NE(finish, nullptr);
  // Weak: reaching the finish may remove the marker altogether.
  Ref<MinimapMarker> finishMarker = finish->gameObject().GetComponent<MinimapMarker>();
  ASSERT_TRUE(finishMarker && Drawn(*view, *finishMarker));
  lm->Player_Main->GetComponent<VehicleEnter>()->OnTriggerEnter(*Trigger(finish->gameObject()));
  StepSeconds(0.2);
  if (!g.walkedFinishCounts) {
    EXPECT_FALSE(finish->done());
    EXPECT_TRUE(finishMarker && Drawn(*view, *finishMarker))
        << "a finish not done keeps its marker";
    EXPECT_TRUE(marker->shown() && marker->pointer) << "the bike is still the way there";
    // Ridden into it, it is done.
    GameManager::Of(world).bike = true;
    vehicle->GetComponent<BikeExit>()->OnTriggerEnter(*Trigger(finish->gameObject()));
    StepSeconds(0.2);
  }
  EXPECT_TRUE(finish->done());
  EXPECT_TRUE(!finishMarker || !Drawn(*view, *finishMarker)) << "the reached finish's marker goes";
  if (g.walkedFinishCounts) {
    EXPECT_FALSE(marker->pointer) << "the car is no longer the next goal";
    EXPECT_FALSE(marker->sign->activeInHierarchy());
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalMarkerTest, ::testing::Values(Goal{2, true}, Goal{7, false}),
                         [](const ::testing::TestParamInfo<Goal>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
}  // namespace dt::test
