// The bike's hand-over both ways through the bike buttons, with its fades: the chosen
// character's rider, the bike camera, controls, minimap, sounds and the traffic spawner go to
// the bike and back; crashes, hits and finish points on the bike.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CarCamera.h"
#include "player/playercontroller.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "state/Preferences.h"
#include "support/GameFixture.h"
#include "vehicles/BikeExit.h"
#include "vehicles/BikeRiderHealth.h"
#include "vehicles/VehicleEnter.h"

namespace {

using dt::GameObject;
using dt::Vector3;

// Builds a parked bike, an on-foot player and the cameras, controls, sounds and map that BikeExit
// switches between, then drives them with scripted buttons and axes on the fixed clock. Nothing is
// live after the constructor: a test first calls Begin to wake bike and player, then GetOn to
// press the button. GetOn returns while the fade is still running, so a test must step on before
// it expects the bike to be ridden.
class BikeExitTest : public dt::test::GameFixture {
 protected:
  BikeExitTest() {
    // The box is 1 m high and centred at -0.5, so its top lies at y = 0; it spans z from -200 to
    // 400, leaving room to ride along +z.
    GameObject& floor = Spawn("Floor", {0, -0.5f, 100});
    floor.AddComponent<dt::BoxCollider>().size = {400, 1, 600};
    fader = &Spawn("ScreenFader").AddComponent<dt::ScreenFader>();

    rig = &Spawn("playerController", {0, 0, -6});
    player = &Spawn("Player1", {}, &rig->transform());
    player->transform().SetLocalPosition({0, 1, 0});
    player->SetTag("Player");
    player->AddComponent<dt::CharacterController>();
    playerCamera = &Spawn("PlayerCamera");
    spawnerHome = &Spawn("Look", {}, &playerCamera->transform());
    spawner = &Spawn("TrafficSpawn", {}, &spawnerHome->transform());
    bikeCam = &Spawn("BikeCamera");
    bikeCam->SetActive(false);
    bikeCam->AddComponent<dt::Camera>();
    bikeCam->AddComponent<dt::AudioListener>();
    bikeCam->AddComponent<dt::CarCamera>();
    follow = &bikeCam->AddComponent<dt::BikeCamera>();
    for (int k = 0; k < 3; ++k)
      follow->targets.emplace_back(&Spawn("Setup" + std::to_string(k)).transform());
    human = &Spawn("HumanControls");
    riding = &Spawn("VehcileControls");
    carDoor = &Spawn("CarDoor");
    bikeEnter = &Spawn("BikeEnter");
    bikeSound = &Spawn("BikeSound");
    bikeSound->SetActive(false);
    walkSound = &Spawn("WalkSound");
    cross = &Spawn("Crosshair").AddComponent<dt::Image>();
    map = &Spawn("Minimap").AddComponent<dt::Minimap>();

    // Built inactive so creation sees the fields, as a load does.
    bike = &Spawn("Bike2", {0, 0.4f, 0});
    bike->SetActive(false);
    bike->SetTag("Vehicle");
    auto& rb = bike->AddComponent<dt::Rigidbody>();
    rb.mass = 230;
    rb.isKinematic = true;
    auto& body = bike->AddComponent<dt::BoxCollider>();
    body.center = {0, 0.6f, 0};
    body.size = {0.7f, 0.5f, 1.9f};
    // The trigger reaches 2 m to either side of the bike, while the solid body above ends at 0.35
    // m. GetOn relies on that gap to stand the player within reach without touching the body.
    auto& reach = bike->AddComponent<dt::BoxCollider>();
    reach.isTrigger = true;
    reach.size = {4, 2, 2.4f};
    controller = &bike->AddComponent<dt::BikeController>();
    // Together with the kinematic body this is the state Parked() checks for, so the bike starts
    // as a get-off has to leave it.
    controller->SetEnabled(false);
    engine = &bike->AddComponent<dt::AudioSource>();
    engine->SetEnabled(false);
    marker = &bike->AddComponent<dt::MinimapMarker>();
    be = &bike->AddComponent<BikeExit>();
    bike->AddComponent<BikeRiderHealth>();
    // Riders are indexed from 0 but characters are numbered from 1: character 2 gets riders[1].
    for (int k = 0; k < 3; ++k) {
      riders[k] = &Spawn("Rider" + std::to_string(k), {}, &bike->transform());
      riders[k]->SetActive(false);
      be->BikeCharacters.emplace_back(riders[k]);
    }
    be->Crosshire = cross;
    be->BikeCamera = bikeCam;
    be->cardoor = carDoor;
    be->bikeenter = bikeEnter;
    be->PlayerCamera = playerCamera;
    be->VehcileControls = riding;
    be->HumanControls = human;
    be->Vehicle = bike;
    be->characters.emplace_back(player);
    be->TrafficSpawn = spawner;
    be->map = map;
    be->Carsound = bikeSound;
    be->walksound = walkSound;

    // Off while VehicleEnter is added and wired, for the same reason as the bike; Begin switches
    // it on.
    player->SetActive(false);
    enter = &player->AddComponent<VehicleEnter>();
    enter->CarDoor = carDoor;
    enter->BikeEnter = bikeEnter;
    enter->Crosshire = cross;
    map->SetTarget(&player->transform());
  }

  // Stores the chosen character before the bike wakes, because the rider is expected to be picked
  // by the time these five frames have run.
  void Begin(int character = 2) {
    Preferences::Of(world).SetCurrentPlayer(character);
    bike->SetActive(true);
    player->SetActive(true);
    Step(5);
  }
  // Walks the player up to the bike and presses the bike button; the fade and the switch
  // take their time.
  void GetOn() {
    // Moves the rig, not the player, whose local offset of (0, 1, 0) puts him at (2, 1, 0), on the
    // side face of the trigger. The position is in world space, so the bike must still stand at
    // the origin.
    rig->transform().SetPosition({2.0f, 0, 0});
    Step(3);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(bikeEnter->activeSelf()) << "the bike button shows beside the bike";
    Press("BEnter");
    // One frame for the press and one for the release.
    Step(2);
  }
  bool ListenerOn() { return bikeCam->GetComponent<dt::AudioListener>()->enabled(); }
  // True needs both halves, so a false result only tells that at least one of them has changed.
  bool Parked() {
    return bike->GetComponent<dt::Rigidbody>()->isKinematic && !controller->enabled();
  }

  // Plain pointers that own nothing: the world holds the objects, and one that may be destroyed
  // during a test needs a Ref, as in the last test.
  GameObject *rig, *player, *playerCamera, *spawnerHome, *spawner, *bikeCam, *human, *riding,
      *carDoor, *bikeEnter, *bikeSound, *walkSound, *bike;
  GameObject* riders[3];
  dt::ScreenFader* fader;
  dt::BikeCamera* follow;
  dt::Image* cross;
  dt::Minimap* map;
  dt::BikeController* controller;
  dt::AudioSource* engine;
  dt::MinimapMarker* marker;
  BikeExit* be;
  VehicleEnter* enter;
};

TEST_F(BikeExitTest, TheBikeButtonsHandThePlayerOntoTheBikeAndOffAgainBehindFades) {
  Begin(2);
  const GameManager& gm = GameManager::Of(world);
  EXPECT_EQ(be->BikeRider.get(), riders[1]) << "the second character's rider";
  EXPECT_FALSE(ListenerOn());
  EXPECT_FALSE(riding->activeSelf());
  EXPECT_TRUE(Parked());

  GetOn();
  // These change within the two frames of the press, ahead of the fade; the rest of the hand-over
  // is checked after the switch.
  EXPECT_TRUE(be->opened);
  EXPECT_TRUE(bike->CompareTag("Player"));
  EXPECT_EQ(gm.bikeName.value_or(""), "Bike2");
  EXPECT_TRUE(bikeSound->activeSelf());
  EXPECT_FALSE(walkSound->activeSelf());
  // Dark first (0.2 s), then the 0.3 s switch.
  StepSeconds(0.15);
  EXPECT_GT(fader->alpha(), 0.5f);
  EXPECT_FALSE(gm.bike);
  // Adds 30 frames to the 2 + 9 already run, about 0.68 s since the press, which is past 0.2 + 0.3
  // s.
  StepSeconds(0.5);
  EXPECT_TRUE(gm.bike);
  EXPECT_TRUE(riders[1]->activeSelf());
  EXPECT_FALSE(riders[0]->activeSelf());
  EXPECT_FALSE(Parked());
  EXPECT_TRUE(controller->controllable);
  EXPECT_TRUE(engine->enabled());
  EXPECT_TRUE(bikeCam->activeSelf());
  EXPECT_TRUE(ListenerOn());
  EXPECT_EQ(follow->following(), follow->targets[1].get()) << "Bike2's set-up";
  EXPECT_EQ(spawner->transform().parent(), &bikeCam->transform());
  EXPECT_TRUE(riding->activeSelf());
  EXPECT_FALSE(human->activeSelf());
  EXPECT_FALSE(playerCamera->activeSelf());
  EXPECT_EQ(map->target.get(), &bike->transform());
  EXPECT_FALSE(marker->shown());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(rig->transform().parent(), &bike->transform());
  StepSeconds(0.5);
  EXPECT_LT(fader->alpha(), 0.05f) << "clear again 0.3 s after the switch";

  EXPECT_LT(Vector3::Distance(rig->transform().position(), bike->transform().position()), 1e-3f)
      << "on the saddle, not where he stood";
  // Ride off: the rig rides along.
  SetAxis("Vertical", 1);
  // An axis keeps its value until it is set again, so the bike gets 3 s of throttle, then 3 s of
  // the opposite, and is let go at the end.
  StepSeconds(3);
  SetAxis("Vertical", -1);
  StepSeconds(3);
  SetAxis("Vertical", 0);
  const Vector3 at = bike->transform().position();
  EXPECT_GT(at.z, 10);
  EXPECT_LT(Vector3::Distance(rig->transform().position(), at), 1e-3f);

  Press("BExit");
  Step(2);
  EXPECT_FALSE(be->opened);
  EXPECT_TRUE(walkSound->activeSelf());
  // 2 + 36 frames make about 0.63 s: late enough for the switch, too early for the camera to have
  // gone. The next 0.6 s brings it to about 1.23 s, past that too.
  StepSeconds(0.6);
  EXPECT_FALSE(gm.bike);
  EXPECT_TRUE(Parked()) << "it stays where it stands";
  EXPECT_FALSE(engine->enabled());
  EXPECT_TRUE(playerCamera->activeSelf());
  EXPECT_EQ(spawner->transform().parent(), &spawnerHome->transform());
  EXPECT_TRUE(bike->CompareTag("Vehicle"));
  EXPECT_TRUE(human->activeSelf());
  EXPECT_FALSE(riding->activeSelf());
  EXPECT_EQ(map->target.get(), &player->transform());
  EXPECT_TRUE(marker->shown());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(rig->transform().parent(), nullptr);
  EXPECT_TRUE(bikeCam->activeSelf()) << "the camera goes 0.5 s later";
  StepSeconds(0.6);
  EXPECT_FALSE(bikeCam->activeSelf());
  EXPECT_FALSE(ListenerOn());
  EXPECT_FALSE(riders[1]->activeSelf());
  EXPECT_TRUE(cross->enabled());
  // The screen clears slowly after a get-off (5 s).
  EXPECT_GT(fader->alpha(), 0.6f);
  // Part of the slow clearing has already run, so another 5 s carries it beyond its end.
  StepSeconds(5);
  EXPECT_LT(fader->alpha(), 0.05f);
}

// Runs three full rides in one world. The throttle is never touched, so the bike stays at the
// origin where GetOn expects it.
TEST_F(BikeExitTest, TheBikeCameraFollowsTheBikeInAChaseLevelAndTheBikesSetUpElsewhere) {
  GameObject& chase = Spawn("ChaseLevel");
  chase.AddComponent<LevelRules>().bikeCameraFollowsBike = true;
  struct Case {
    bool chase;  // the bike belongs to a level whose rule keeps the camera on the bike
    const char* name;
    int setup;  // -1: the bike itself
  };
  for (const Case c : {Case{true, "Bike2", -1}, Case{false, "Bike2", 1}, Case{false, "Bike3", 2}}) {
    bike->transform().SetParent(c.chase ? &chase.transform() : nullptr, true);
    bike->SetName(c.name);
    // Only the first round wakes the objects, after the bike has its parent and name; later rounds
    // find it active and change both on a parked bike.
    if (!bike->activeSelf()) Begin();
    // 20 m is well outside the 2 m reach, so each round walks into the trigger afresh instead of
    // starting inside it after the last get-off.
    rig->transform().SetPosition({20, 0, 0});
    Step(3);
    GetOn();
    StepSeconds(1);
    const dt::Transform* want = c.setup < 0 ? &bike->transform() : follow->targets[c.setup].get();
    EXPECT_EQ(follow->following(), want) << c.chase << " " << c.name;
    Press("BExit");
    // Long enough for the switch and the later camera shutdown, so the next round does not begin
    // halfway through this one.
    StepSeconds(2);
    ASSERT_FALSE(be->opened);
  }
}

TEST_F(BikeExitTest, ACrashThrowsTheRiderOff) {
  GameObject& wall = Spawn("Wall", {0, 1, 40});
  wall.AddComponent<dt::BoxCollider>().size = {20, 2, 1};
  Begin();
  GetOn();
  // Lets the get-on finish before the throttle opens.
  StepSeconds(1.5);
  SetAxis("Vertical", 1);
  // The wall's near face is at z = 39.5, and the throttle stays open for the whole 8 s, even after
  // the impact; hence at least one crash rather than exactly one.
  StepSeconds(8);
  SetAxis("Vertical", 0);
  EXPECT_GE(controller->crashes(), 1);
  EXPECT_FALSE(be->opened);
  StepSeconds(1.5);
  EXPECT_TRUE(player->activeSelf()) << "on foot again";
  EXPECT_FALSE(GameManager::Of(world).bike);
  EXPECT_TRUE(Parked());
}

// A finish point ridden into completes its objective once and asks for the outcome.
TEST_F(BikeExitTest, AFinishPointCountsOnceAndChecksTheOutcome) {
  GameObject& level = Spawn("Level");
  // Kept inactive until both objectives are in place and configured; the count of 2 is expected as
  // soon as the level is switched on, with no frame run.
  level.SetActive(false);
  level.AddComponent<LevelRules>();
  // A second, untouched objective makes double counting visible: one completion takes 2 to 1,
  // while counting both bike colliders would give 0.
  Spawn("Other", {}, &level.transform()).AddComponent<Objective>();
  GameObject& finish = Spawn("FinishPoint", {0, 0, 25}, &level.transform());
  finish.SetTag("FinishPoint");
  auto& box = finish.AddComponent<dt::BoxCollider>();
  box.isTrigger = true;
  // The trigger covers z from 23.5 to 26.5, so the limit of 30 below allows 3.5 m beyond its far
  // side.
  box.size = {10, 3, 3};
  finish.AddComponent<Objective>().by = Objective::Way::Bike;
  level.SetActive(true);
  GameManager& gm = GameManager::Of(world);
  ASSERT_EQ(gm.Objectives, 2);
  Begin();
  GetOn();
  StepSeconds(1.5);
  SetAxis("Vertical", 1);
  StepSeconds(4);
  EXPECT_EQ(gm.Objectives, 1) << "the bike's body and its reach count once";
  EXPECT_TRUE(bike->GetComponent<dt::Rigidbody>()->isKinematic) << "held in the finish point";
  EXPECT_LT(bike->transform().position().z, 30);
  EXPECT_TRUE(log.Contains("LevelCheck")) << "the outcome check ran";
}

TEST_F(BikeExitTest, HitsOnTheRiddenBikeHurtTheRiderAndAFatalOneLeavesHimOnFoot) {
  // The player is still inactive here, so his hitpoints are set before Begin wakes him.
  auto& pc = player->AddComponent<playercontroller>();
  pc.hitpoints = 30;
  Begin();
  auto* armour = bike->GetComponent<BikeRiderHealth>();
  armour->Damage(10, {}, {}, 0, nullptr);
  EXPECT_FLOAT_EQ(pc.hitpoints, 30) << "a parked bike has no rider to hurt";
  GetOn();
  StepSeconds(1.5);
  armour->Damage(10, {}, {}, 0, nullptr);
  EXPECT_FLOAT_EQ(pc.hitpoints, 20);
  EXPECT_TRUE(be->opened);
  armour->Damage(25, {}, {}, 0, nullptr);
  // No frame runs between the hit and this check: 20 - 25 falls below zero, and the get-off has to
  // start inside the Damage call itself.
  EXPECT_FALSE(be->opened) << "the rider comes off to die on foot";
  // Taken while the object still exists. Once frames run, the raw pointer and pc may dangle,
  // whereas the Ref tests false when the player is gone.
  const dt::Ref<GameObject> rider = player;
  StepSeconds(1);
  EXPECT_FALSE(GameManager::Of(world).bike);
  // On foot again, where his death is played out (and his body may already be gone).
  EXPECT_TRUE(!rider || rider->activeSelf());
  EXPECT_TRUE(Parked());
}

}  // namespace
