// What the game's components require of the committed scene data, checked on the real
// scene files: bad data here would crash or stall a level, not fail a unit test.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ai/EnemyBehaviour.h"
#include "ai/HealthPickup.h"
#include "ai/Papolation.h"
#include "ai/Patrol.h"
#include "content/ContentFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneLoader.h"
#include "platform/kits/SquadAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "player/AmmoPickup.h"
#include "player/grenadepickup.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "story/CutsceneMove.h"
#include "story/PoliceScene.h"
#include "vehicles/CamLookAt.h"
#include "vehicles/VehicleEnter.h"

namespace dt::test {
namespace {

using SceneDataTest = ContentFixture;

TEST_F(SceneDataTest, EverySceneOfTheBuildListLoads) {
  for (int index = 0; index <= 4; ++index) {
    GameManager::Of(world).CurrentLevel = 1;
    std::string error;
    EXPECT_TRUE(world.LoadSceneNow(index, &error)) << "scene " << index << ": " << error;
    Step();
  }
}

TEST_F(SceneDataTest, EveryLevelRecordHasItsObjectsAndStandsOnTheStreet) {
  LoadGameplay(1);
  ASSERT_EQ(lm->Levels.size(), 10u);
  for (std::size_t i = 0; i < lm->Levels.size(); ++i) {
    const Level_Data& r = lm->Levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    ASSERT_TRUE(r.Level_Object);
    EXPECT_EQ(r.Level_Object->name(), "Level" + std::to_string(i + 1));
    ASSERT_TRUE(r.Spawn_Point);
    EXPECT_TRUE(r.Spawn_Point->IsChildOf(r.Level_Object->transform()));
    EXPECT_TRUE(r.WholeInstruction);
    EXPECT_GT(r.Objective, 0);
    EXPECT_FALSE(r.Instruction.empty());
    // On the ground of a street or sidewalk: not inside or on top of a building.
    Vector3 p = r.Spawn_Point->position();
    EXPECT_LT(std::abs(SurfaceBelow(p) - p.y), 0.3f) << p.x << ", " << p.z;
  }
  ASSERT_TRUE(lm->shopSpawnPoint);
  Vector3 shop = lm->shopSpawnPoint->position();
  EXPECT_LT(std::abs(SurfaceBelow(shop) - shop.y), 0.3f);
}

// Each level's content is a file of its own, instanced as Level<n>; the scene keeps none of
// it. The committed navigation bake is current (a stale one would be rebuilt at run time,
// logging an error): `make scenes` bakes it again.
TEST_F(SceneDataTest, LevelsLiveInTheirOwnFilesAndTheNavigationBakeIsCurrent) {
  std::string error;
  SceneDoc doc;
  ASSERT_TRUE(
      SceneLoader::ReadDoc(AssetRegistry::Get().root() + "/scenes/gameplay.json", &doc, &error))
      << error;
  int levels = 0;
  for (const auto& root : doc.json["objects"])
    if (root.value("id", "") == "levels")
      for (const auto& level : root["children"]) {
        ++levels;
        EXPECT_EQ(level.value("template", ""), "levels/level" + std::to_string(levels));
        EXPECT_FALSE(level.contains("children"));
      }
  EXPECT_EQ(levels, 10);

  LogCapture log;
  LoadGameplay(5);
  EXPECT_TRUE(world.System<NavMeshSystem>().fromBake());
  EXPECT_FALSE(log.ContainsError("NavMesh"));
}

// The player's trigger contacts are what start the gunmen, count the finish points and open
// the shop; the zones stand where the player shoots, so his hit-scan must pass through them.
// Every person of every level (gunmen, guards, squad agents, the boss, civilians) is drawn
// as a model; no primitive capsule stands in for anyone.
TEST_F(SceneDataTest, EveryPersonWearsAModel) {
  LoadGameplay(1);
  int people = 0;
  ForEachUnder(nullptr, [&](GameObject& go) {
    if (const MeshRenderer* m = go.GetComponent<MeshRenderer>()) {
      EXPECT_NE(m->shape, PrimitiveShape::Capsule) << go.Path() << " is drawn as a capsule";
    }
    if (!go.GetComponent<EnemyBehaviour>() && !go.GetComponent<Patrol>() &&
        !go.GetComponent<Papolation>() && !go.GetComponent<SquadAgent>())
      return;
    ++people;
    EXPECT_NE(go.GetComponentInChildren<ModelRenderer>(true), nullptr)
        << go.Path() << " has no model";
  });
  EXPECT_GT(people, 60) << "the levels' people and the street's civilians";
}

TEST_F(SceneDataTest, MissionTriggersAreTriggerColliders) {
  LoadGameplay(1);
  GameObject* player = lm->Player_Main.get();
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponent<VehicleEnter>(), nullptr) << "nothing would see the zones";
  int shotMask = 0;
  for (raycastfire* r : player->GetComponentsInChildren<raycastfire>(true)) shotMask |= r->mask;
  EXPECT_NE(shotMask, 0);
  std::map<std::string, int> seen;
  ForEachUnder(nullptr, [&](GameObject& go) {
    // Pickups are triggers the player walks through; a shot flies through them too.
    if (go.GetComponent<AmmoPickup>() || go.GetComponent<grenadepickup>() ||
        go.GetComponent<HealthPickup>()) {
      ++seen["pickup"];
      EXPECT_EQ(shotMask & (1 << go.layer()), 0) << go.Path() << " would stop the player's shots";
      return;
    }
    const std::string& tag = go.tag();
    if (tag != "Vehicle" && tag != "FinishPoint" && tag != "FiringStart" && tag != "shop") return;
    ++seen[tag];
    bool trigger = false;
    for (Collider* c : go.GetComponents<Collider>()) trigger |= c->isTrigger;
    EXPECT_TRUE(trigger) << go.Path() << " (" << tag << ") needs a trigger collider";
    if (tag != "Vehicle") {
      EXPECT_EQ(shotMask & (1 << go.layer()), 0) << go.Path() << " would stop the player's shots";
    }
  });
  EXPECT_GE(seen["FinishPoint"], 2);
  EXPECT_GE(seen["FiringStart"], 2);
  EXPECT_EQ(seen["shop"], 1);
  EXPECT_GE(seen["pickup"], 4) << "the pickups along the routes of levels 5 and 10";
}

TEST_F(SceneDataTest, PlayerHasHurtSounds) {
  LoadGameplay(1);
  int players = 0;
  ForEachUnder(nullptr, [&](GameObject& go) {
    if (auto* pc = go.GetComponent<playercontroller>()) {
      ++players;
      EXPECT_GE(pc->hurtsounds.size(), 2u) << go.Path();
      for (const AudioClip* c : pc->hurtsounds) EXPECT_NE(c, nullptr) << go.Path();
    }
  });
  EXPECT_GE(players, 1);
}

TEST_F(SceneDataTest, StreetAmbiencePlaysWhileWalkingAndTheFightLoopInTheFiringZone) {
  LoadGameplay(5);
  StepSeconds(1);
  VehicleEnter* ve = nullptr;
  ForEachUnder(nullptr, [&](GameObject& go) {
    if (auto* v = go.GetComponent<VehicleEnter>()) ve = v;
  });
  ASSERT_NE(ve, nullptr);
  GameObject* street = ve->WalkBackgroundSound.get();
  ASSERT_NE(street, nullptr) << "the player hears the city";
  auto* source = street->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);

  GameObject* zone = world.FindWithTag("FiringStart");
  ASSERT_NE(zone, nullptr);
  ve->gameObject().transform().SetPosition(zone->transform().position());
  StepSeconds(0.5);
  EXPECT_FALSE(street->activeSelf()) << "the fight is what he hears now";
  GameObject* fight = ve->FireBackgroundSound.get();
  ASSERT_NE(fight, nullptr) << "the fight has a loop of its own";
  const auto* drone = fight->GetComponent<AudioSource>();
  ASSERT_TRUE(drone && drone->clip);
  EXPECT_TRUE(fight->activeInHierarchy());
  EXPECT_TRUE(drone->isPlaying());
  EXPECT_TRUE(drone->loop);
}

// The opening's police chase holds its camera on the first car, then follows it.
TEST_F(SceneDataTest, ThePoliceChaseHasItsCamera) {
  LoadGameplay(1, false);
  const PoliceScene* chase = world.FindObjectOfType<PoliceScene>(true);
  ASSERT_NE(chase, nullptr);
  const CutsceneMove* cam = chase->camera.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_FALSE(cam->enabled()) << "held until the chase is a second on";
  EXPECT_TRUE(cam->gameObject().transform().IsChildOf(chase->transform()));
}

// A goal's sign turns to the camera, so its diamond reads the same from every side.
TEST_F(SceneDataTest, AGoalSignFacesTheCamera) {
  LoadGameplay(2);
  StepSeconds(1);
  const CamLookAt* sign = nullptr;
  for (const CamLookAt* c : world.FindObjectsOfType<CamLookAt>())
    if (c->gameObject().activeInHierarchy()) sign = c;
  ASSERT_NE(sign, nullptr) << "the parked car's sign shows";
  const Camera* cam = Camera::main(world);
  ASSERT_NE(cam, nullptr);
  const Vector3 to = (cam->transform().position() - sign->transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(sign->transform().forward(), to), 0.99f);
}

}  // namespace
}  // namespace dt::test
