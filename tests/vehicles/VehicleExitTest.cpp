// The car's hand-over both ways through the enter and exit buttons: camera, controls,
// minimap, sounds and the traffic spawner follow the player into the car and back; the
// car runs over civilians and reaches finish points by itself.
#include <gtest/gtest.h>

#include "ai/EnemyBehaviour.h"
#include "platform/audio/AudioListener.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraSettings.h"
#include "platform/vehicle/CarCameraSwitch.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDashboard.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "support/GameFixture.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleExit.h"

namespace {

using dt::GameObject;
using dt::Vector3;

// Scene for the hand-over: an on-foot player under a rig, a car with a solid body and a wider
// trigger, and the cameras, controls and sounds that change sides. Car and player stay inactive
// until Begin, so a test can still alter fields or add components that creation must see.
class VehicleExitTest : public dt::test::GameFixture {
 protected:
  VehicleExitTest() {
    // One metre thick and centred at -0.5, so its top lies at y = 0, with 200 m of driving room in
    // each direction.
    GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {400, 1, 400};

    // The rig starts at z = -6 while the car's trigger ends at z = -3.5, so the car button stays
    // hidden until a test moves him closer.
    rig = &Spawn("playerController", {0, 0, -6});
    player = &Spawn("Player1", {}, &rig->transform());
    player->transform().SetLocalPosition({0, 1, 0});
    player->SetTag("Player");
    player->AddComponent<dt::CharacterController>();
    playerCamera = &Spawn("PlayerCamera");
    // The spawner's home is a child of the player camera, not the camera itself, so the get-out
    // has to remember the exact parent to put the spawner back.
    spawnerHome = &Spawn("Look", {}, &playerCamera->transform());
    spawner = &Spawn("TrafficSpawn", {}, &spawnerHome->transform());
    mainCamera = &Spawn("MainCamera");
    carCam = &Spawn("CarCamera", {}, &mainCamera->transform());
    carCam->AddComponent<dt::Camera>();
    carCam->AddComponent<dt::AudioListener>();
    carCam->AddComponent<dt::CarCamera>();
    carCam->AddComponent<dt::CarCameraSwitch>();
    human = &Spawn("HumanControls");
    driving = &Spawn("VehcileControls");
    carDoor = &Spawn("CarDoor");
    bikeEnter = &Spawn("BikeEnter");
    carSound = &Spawn("CarSound");
    carSound->SetActive(false);
    walkSound = &Spawn("WalkSound");
    sprite = &Spawn("ObjectiveSprite");
    cross = &Spawn("Crosshair").AddComponent<dt::Image>();
    map = &Spawn("Minimap").AddComponent<dt::Minimap>();
    dash = &Spawn("Dashboard").AddComponent<dt::CarDashboard>();
    dash->carCamera = carCam->GetComponent<dt::CarCamera>();

    // The car and its trigger, built inactive so creation sees the fields, as a load does.
    car = &Spawn("Car", {0, 0.6f, 0});
    car->SetActive(false);
    car->SetTag("Vehicle");
    car->AddComponent<dt::Rigidbody>().mass = 1200;
    auto& body = car->AddComponent<dt::BoxCollider>();
    body.center = {0, 0.55f, 0};
    body.size = {1.8f, 0.8f, 4.2f};
    // The reach is 4 m wide against the body's 1.8 m, so it extends 1.1 m beyond each side. This
    // trigger is what raises the car button.
    auto& reach = car->AddComponent<dt::BoxCollider>();
    reach.isTrigger = true;
    reach.size = {4, 2, 7};
    driver = &car->AddComponent<dt::CarController>();
    // Deliberately on, so that the creation test can tell a cleared flag from one that was never
    // set.
    driver->engineOnStart = true;
    marker = &car->AddComponent<dt::MinimapMarker>();
    ve = &car->AddComponent<VehicleExit>();
    ve->Crosshire = cross;
    ve->carCamera = carCam;
    ve->cardoor = carDoor;
    ve->bikeenter = bikeEnter;
    ve->PlayerCamera = playerCamera;
    ve->MainCamera = mainCamera;
    ve->VehcileControls = driving;
    ve->HumanControls = human;
    ve->Vehicle = car;
    ve->characters.emplace_back(player);
    ve->TrafficSpawn = spawner;
    ve->map = map;
    ve->SpriteObject = sprite;
    ve->Objective = true;
    ve->Carsound = carSound;
    ve->walksound = walkSound;

    // VehicleEnter is added while he is inactive so that its creation, run in Begin, finds the
    // buttons and crosshair already assigned.
    player->SetActive(false);
    enter = &player->AddComponent<VehicleEnter>();
    enter->CarDoor = carDoor;
    enter->BikeEnter = bikeEnter;
    enter->Crosshire = cross;
    map->SetTarget(&player->transform());
  }

  // Runs the delayed creation of both sides. The five steps also leave time for the dashboard,
  // which is hidden a fixed step later than the rest.
  void Begin() {
    car->SetActive(true);
    player->SetActive(true);
    Step(5);
  }
  // Walks the player up to the car (into its reach) and presses the car button.
  void GetIn() {
    // The rig is moved, not the player, so his local offset of 1 m up is kept. At x = 2.5 his
    // centre is half a metre outside the reach, whose side is at x = 2, so it is the width of his
    // collider that touches it.
    rig->transform().SetPosition({2.5f, 0, 0});
    Step(3);
    ASSERT_TRUE(carDoor->activeSelf()) << "the car button shows beside the car";
    Press("Enter");
    // Enough for the press to reach the car, but not for the switch that follows 0.3 s later. A
    // test that needs him seated must step on after this call.
    Step(2);
  }
  dt::Camera& CarView() { return *carCam->GetComponent<dt::Camera>(); }
  bool ListenerOn() { return carCam->GetComponent<dt::AudioListener>()->enabled(); }

  GameObject *rig, *player, *playerCamera, *spawnerHome, *spawner, *mainCamera, *carCam, *human,
      *driving, *carDoor, *bikeEnter, *carSound, *walkSound, *sprite, *car;
  dt::Image* cross;
  dt::Minimap* map;
  dt::CarDashboard* dash;
  dt::CarController* driver;
  dt::MinimapMarker* marker;
  VehicleExit* ve;
  VehicleEnter* enter;
};

TEST_F(VehicleExitTest, CreationParksTheCarAndSwitchesTheDrivingSideOff) {
  Begin();
  EXPECT_FALSE(driver->controllable);
  EXPECT_FALSE(driver->engineRunning) << "engine-on-start is cleared before the car starts";
  EXPECT_FALSE(CarView().enabled());
  EXPECT_FALSE(ListenerOn());
  EXPECT_FALSE(mainCamera->activeSelf());
  EXPECT_FALSE(driving->activeSelf());
  EXPECT_FALSE(dash->gameObject().activeSelf()) << "the dashboard goes after a fixed step";
  // The fixture never assigns this field, so the car's script has found the dashboard itself, and
  // it keeps the reference after hiding the object.
  EXPECT_EQ(ve->dashboard.get(), &dash->gameObject());
}

// Follows one full ride in time order: what changes at the press, what follows 0.3 s later, the
// refused early exit, the drive, and then the same stages on the way out. The order of the steps
// matters, as each check relies on the time already run.
TEST_F(VehicleExitTest, TheButtonsHandThePlayerIntoTheCarAndOutAgain) {
  Begin();
  const GameManager& gm = GameManager::Of(world);
  GetIn();
  EXPECT_TRUE(ve->opened);
  EXPECT_TRUE(car->CompareTag("Player"));
  EXPECT_TRUE(carSound->activeSelf());
  EXPECT_FALSE(walkSound->activeSelf());
  EXPECT_FALSE(gm.car) << "the switch follows 0.3 s behind";
  // Just past the 0.3 s delay, with a small margin for step rounding.
  StepSeconds(0.35);

  EXPECT_TRUE(gm.car);
  EXPECT_TRUE(mainCamera->activeSelf());
  EXPECT_TRUE(CarView().enabled());
  EXPECT_TRUE(ListenerOn());
  EXPECT_EQ(carCam->GetComponent<dt::CarCamera>()->target.get(), &car->transform());
  EXPECT_EQ(carCam->GetComponent<dt::CarCameraSwitch>()->view, 0) << "the first view";
  // The player camera is switched off during the ride and would take its children with it, so the
  // spawner has to hang under the main camera meanwhile.
  EXPECT_EQ(spawner->transform().parent(), &mainCamera->transform());
  EXPECT_TRUE(driving->activeSelf());
  EXPECT_FALSE(human->activeSelf());
  EXPECT_FALSE(playerCamera->activeSelf());
  EXPECT_FALSE(sprite->activeSelf());
  EXPECT_EQ(map->target.get(), &car->transform());
  EXPECT_FALSE(marker->shown());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(rig->transform().parent(), &car->transform());
  // GetIn left the rig 2.5 m to the side, so parenting alone would fail here; the rig must also be
  // moved onto the car's origin.
  EXPECT_LT(Vector3::Distance(rig->transform().position(), car->transform().position()), 1e-3f)
      << "in the driver's seat, not at the door he came to";
  EXPECT_TRUE(driver->controllable);
  EXPECT_TRUE(driver->engineRunning);
  EXPECT_TRUE(dash->gameObject().activeSelf());

  // The exit button is ignored within a second of getting in.
  Press("Exit");
  // Only 0.35 s and a few steps have run since the get-in, well inside the second.
  Step(2);
  EXPECT_TRUE(ve->opened);

  // Drive off: the player rig rides along, the minimap and dashboard follow.
  SetAxis("Vertical", 1);
  // Three seconds forward, two with the axis reversed and one released bring the car down the
  // street and slow it again. The six seconds also take the ride past the one-second exit lock.
  StepSeconds(3);
  SetAxis("Vertical", -1);
  StepSeconds(2);
  SetAxis("Vertical", 0);
  StepSeconds(1);
  const Vector3 carAt = car->transform().position();
  EXPECT_GT(carAt.z, 10);
  EXPECT_LT(Vector3::Distance(rig->transform().position(), carAt), 1e-3f) << "in his seat";

  Press("Exit");
  Step(2);
  // The occupied flag and the sounds change at the press itself; camera, controls, tags and
  // parents wait for the delayed switch below.
  EXPECT_FALSE(ve->opened);
  EXPECT_TRUE(walkSound->activeSelf());
  EXPECT_FALSE(carSound->activeSelf());
  StepSeconds(0.35);
  EXPECT_FALSE(gm.car);
  EXPECT_TRUE(playerCamera->activeSelf());
  EXPECT_EQ(spawner->transform().parent(), &spawnerHome->transform());
  EXPECT_TRUE(car->CompareTag("Vehicle"));
  EXPECT_TRUE(player->CompareTag("Player"));
  EXPECT_TRUE(human->activeSelf());
  EXPECT_FALSE(driving->activeSelf());
  EXPECT_TRUE(sprite->activeSelf());
  EXPECT_EQ(map->target.get(), &player->transform());
  EXPECT_TRUE(marker->shown());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(rig->transform().parent(), nullptr);
  EXPECT_LT(Vector3::Distance(rig->transform().position(), car->transform().position()), 4)
      << "the player steps out beside the car";
  EXPECT_TRUE(CarView().enabled()) << "the car camera goes 0.5 s later";
  // With the 0.35 s above this makes 0.9 s since the press, past the 0.3 s switch and the 0.5 s
  // that follow it.
  StepSeconds(0.55);
  EXPECT_FALSE(CarView().enabled());
  EXPECT_FALSE(ListenerOn());
  EXPECT_FALSE(driver->controllable);
  EXPECT_FALSE(driver->engineRunning);
  EXPECT_FALSE(dash->gameObject().activeSelf());
  EXPECT_FALSE(carDoor->activeSelf());
  EXPECT_FALSE(bikeEnter->activeSelf());
  EXPECT_TRUE(cross->enabled());
  // Parked: the car holds still.
  StepSeconds(1);
  // The absolute value makes rolling backwards fail as well.
  EXPECT_LT(std::fabs(driver->speed()), 0.1f);
}

TEST_F(VehicleExitTest, TheCarsOwnCameraSettingsHoldOnlyWhileItIsDriven) {
  auto* chase = carCam->GetComponent<dt::CarCamera>();
  // A copy, so it still holds the camera's original offsets after the car's settings have replaced
  // them.
  const std::vector<Vector3> own = chase->viewOffsets;
  // Built with the car, switched on, as the scene data has them: creation switches them off.
  auto& settings = car->AddComponent<dt::CarCameraSettings>();
  settings.camera = chase;
  // Only the offsets are filled in; the look-at list stays empty to test that an empty list does
  // not overwrite the camera's own.
  settings.viewOffsets = {{0, 3, -9}, {0, 5, -14}, {0, 1.4f, 1.2f}};
  Begin();
  EXPECT_FALSE(settings.enabled());
  EXPECT_EQ(chase->viewOffsets, own) << "a parked car leaves the camera alone";
  GetIn();
  StepSeconds(0.4);
  EXPECT_TRUE(settings.enabled());
  EXPECT_EQ(chase->viewOffsets, settings.viewOffsets);
  EXPECT_EQ(chase->viewLookAt.size(), 3u) << "an empty list keeps the camera's own";
  Step();
  // The car has not turned, so the world difference can be compared directly with the first view's
  // offset {0, 3, -9}. One step after the switch, a camera still gliding into place would miss the
  // 0.05 tolerance.
  const Vector3 behind = carCam->transform().position() - car->transform().position();
  EXPECT_NEAR(behind.y, 3, 0.05f) << "at this car's chase place at once";
  EXPECT_NEAR(behind.z, -9, 0.05f);
  // Together with the 0.4 s above this clears the one-second exit lock, without which the press
  // would be ignored.
  StepSeconds(1);
  Press("Exit");
  StepSeconds(1);
  EXPECT_FALSE(settings.enabled());
  EXPECT_EQ(chase->viewOffsets, own) << "given back at the get-out";
}

TEST_F(VehicleExitTest, AnActIsTakenAgainAsSoonAsTheGetOutStartsAndOnlyRecordsMeanwhile) {
  Begin();
  GetIn();
  GameObject& other = Spawn("Stranger");
  ve->Act(&other);  // occupied: only the player is recorded
  EXPECT_EQ(ve->player.get(), &other);
  // Puts the real player back on record, since the call before left the stranger there.
  ve->Act(player);
  StepSeconds(1.2);
  Press("Exit");
  Step(2);
  EXPECT_FALSE(ve->opened);
  // Falls into the gap after the press has cleared the flag and before the delayed switch has run.
  ve->Act(player);
  EXPECT_TRUE(ve->opened) << "accepted before the get-out's last step";
  EXPECT_TRUE(ve->temp);
}

TEST_F(VehicleExitTest, ADecidedLevelSilencesBothSoundsEveryFrame) {
  Begin();
  GetIn();
  GameManager::Of(world).GameStatus = "Win";
  Step();
  EXPECT_FALSE(carSound->activeSelf());
  EXPECT_FALSE(walkSound->activeSelf());
  // Switched on again by hand: a script that silenced the sounds only once, when the outcome
  // appeared, would leave it playing.
  carSound->SetActive(true);
  Step();
  EXPECT_FALSE(carSound->activeSelf());
}

// A finish point driven into completes its objective once and freezes the car there; one
// that asks for another way (the bike chase's) lets the car pass.
TEST_F(VehicleExitTest, AFinishPointCountsOnceFreezesTheCarAndChecksTheLevel) {
  using Way = ::Objective::Way;
  Begin();
  for (const Way by : {Way::Any, Way::Car, Way::Bike, Way::Foot}) {
    SCOPED_TRACE(static_cast<int>(by));
    GameManager& gm = GameManager::Of(world);
    // Set by hand in place of a real get-in, as the trigger is called directly below.
    gm.car = true;
    // A counted round freezes the car, so each round has to start with it free or the check
    // further down would see the previous result.
    car->GetComponent<dt::Rigidbody>()->isKinematic = false;
    log.Clear();
    GameObject& level = Spawn("Level");
    level.SetActive(false);
    level.AddComponent<LevelRules>();
    // A second objective that stays open. The count starts at 2, so one completion gives 1 and
    // counting the same finish twice would give 0.
    Spawn("Other", {}, &level.transform()).AddComponent<::Objective>();
    GameObject& finish = Spawn("Finish", {}, &level.transform());
    finish.SetTag("FinishPoint");
    auto& zone = finish.AddComponent<dt::BoxCollider>();
    zone.isTrigger = true;
    finish.AddComponent<::Objective>().by = by;
    // Activated only once both objectives are in place and the finish has its way set, so the
    // level starts with the complete count.
    level.SetActive(true);
    ve->OnTriggerEnter(zone);
    ve->OnTriggerEnter(zone);  // the car's body and its reach both meet it
    const bool counts = by == Way::Any || by == Way::Car;
    EXPECT_EQ(gm.Objectives, counts ? 1 : 2) << "counted once";
    EXPECT_EQ(car->GetComponent<dt::Rigidbody>()->isKinematic, counts);
    // No level controller here: a check shows as its report.
    EXPECT_EQ(log.Contains("LevelCheck"), counts);
    world.Destroy(&level);
    Step();
  }
}

TEST_F(VehicleExitTest, DrivingIntoACivilianKillsHimButNotSomeoneElse) {
  Begin();
  // A civilian's collider may sit on him (the walkers of the streets) or deep in his model.
  auto person = [&](const char* tag, float x, bool nested) {
    GameObject& root = Spawn("Walker", {x, 0, 12});
    root.SetTag(tag);
    auto& eb = root.AddComponent<EnemyBehaviour>();
    eb.SetEnabled(false);  // only the flags matter here
    GameObject* holder = &root;
    if (nested) {
      // The collider ends up three levels below the walker's root, so the car has to search
      // upwards from what it hit to find the EnemyBehaviour.
      GameObject& a = Spawn("Armature", {}, &root.transform());
      GameObject& b = Spawn("Hips", {}, &a.transform());
      holder = &Spawn("Collider", {x, 0, 12}, &b.transform());
    }
    auto& box = holder->AddComponent<dt::BoxCollider>();
    box.size = {0.6f, 2, 0.6f};
    box.center = {0, 1, 0};
    return &eb;
  };
  EnemyBehaviour* civilian = person("Civilian", 0, true);
  // Half a metre or so off the centre line but still in the way: his box spans x from -0.9 to
  // -0.3, and the car's body spans -0.9 to 0.9.
  EnemyBehaviour* walker = person("Civilian", -0.6f, false);
  EnemyBehaviour* guard = person("Enemy", 30, true);
  GetIn();
  StepSeconds(1.2);
  SetAxis("Vertical", 0.6f);
  // The body's front starts at z = 2.1 and the walkers' boxes begin at z = 11.7, so the car has to
  // cover about 9.6 m in this time.
  StepSeconds(4);
  EXPECT_TRUE(civilian->isDead);
  EXPECT_TRUE(civilian->isOnce);
  EXPECT_TRUE(walker->isDead) << "a collider on the civilian himself counts too";
  EXPECT_FALSE(guard->isDead);
}

// Without a rig or a characters list, the player's own transform must be parented to the car and
// released again.
TEST_F(VehicleExitTest, APlayerWithoutARigRidesInTheCarHimself) {
  player->transform().SetParent(nullptr, true);
  // He is placed beside the car before Begin, whose steps then raise the button. GetIn cannot be
  // used, as it moves the rig, which no longer carries him.
  player->transform().SetPosition({2.5f, 1, 0});  // at the door
  ve->characters.clear();
  Begin();
  ASSERT_TRUE(carDoor->activeSelf());
  Press("Enter");
  Step(2);
  StepSeconds(0.35);
  EXPECT_EQ(player->transform().parent(), &car->transform());
  SetAxis("Vertical", 1);
  StepSeconds(2);
  SetAxis("Vertical", -1);
  StepSeconds(1.5);
  SetAxis("Vertical", 0);
  StepSeconds(1);
  Press("Exit");
  StepSeconds(0.4);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_LT(Vector3::Distance(player->transform().position(), car->transform().position()), 4);
  // As a child of the car he could keep its pitch or roll. Only x and z are checked, so he may
  // face any direction.
  EXPECT_NEAR(player->transform().rotation().x, 0, 1e-4f) << "stands upright";
  EXPECT_NEAR(player->transform().rotation().z, 0, 1e-4f);
}

}  // namespace
