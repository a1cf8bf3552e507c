// The on-foot player's trigger reactions: friend point, story points, firing zone, finish
// points, vehicles and traffic cars, and the enter buttons handing him over by "Act".
#include <gtest/gtest.h>

#include "level/LevelManager.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "support/GameFixture.h"
#include "vehicles/FriendPoint.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleExit.h"
#include "vehicles/driveCar.h"

namespace {

// A stand-in for the bike's get-in, which comes with the bike sequences: it has no
// receiver for "Act" at all. The car's is the real VehicleExit.
struct BikeGetIn : dt::Behaviour {
  static void Describe(dt::Meta<BikeGetIn>&) {}
};

// Registers a stand-in under the get-in's class name unless the real class is there.
template <class T>
bool RegisterAs(const char* name) {
  dt::ComponentRegistry& r = dt::ComponentRegistry::Get();
  if (r.Find(name)) return false;
  r.Register({name, [] { return &dt::ClassInfoOf<T>(); },
              [](dt::GameObject& go) -> dt::Component* { return &go.AddComponent<T>(); }});
  return true;
}
const bool kBikeStandIn = RegisterAs<BikeGetIn>("BikeExit");

class VehicleEnterTest : public dt::test::GameFixture {
 protected:
  VehicleEnterTest() {
    GameManager::Of(world).gameGrades = 0;
    player = &Spawn("Player");
    player->SetTag("Player");
    player->AddComponent<dt::CharacterController>();
    player->AddComponent<dt::Rigidbody>().isKinematic = false;
    carDoor = &Spawn("CarDoor");
    bikeEnter = &Spawn("BikeEnter");
    shop = &Spawn("btnShop");
    shop->SetActive(false);
    dialog = &Spawn("Dialog");
    dialog->SetActive(false);
    walk = &Spawn("WalkSound");
    fire = &Spawn("FireSound");
    fire->SetActive(false);
    current = &Spawn("CurrentPart");
    next = &Spawn("NextPart");
    next->SetActive(false);
    cross = &Spawn("Crosshair").AddComponent<dt::Image>();
    bucks = &Spawn("Bucks").AddComponent<dt::Text>();
    for (int i = 0; i < 3; ++i) {
      steps.push_back(&Spawn("Step" + std::to_string(i)));
      steps.back()->SetActive(false);
    }
    // Fields are set with the player inactive so creation sees them, as a scene load does.
    player->SetActive(false);
    ve = &player->AddComponent<VehicleEnter>();
    ve->CarDoor = carDoor;
    ve->BikeEnter = bikeEnter;
    ve->btnShop = shop;
    ve->myDialogSystem = dialog;
    ve->WalkBackgroundSound = walk;
    ve->FireBackgroundSound = fire;
    ve->currentpart = current;
    ve->nextpart = next;
    ve->Crosshire = cross;
    ve->TotalBucks = bucks;
    for (dt::GameObject* s : steps) ve->levels.emplace_back(s);
  }

  void Begin() {
    player->SetActive(true);
    Step();
  }

  // A contact object with a trigger box (and a minimap marker, to see it removed).
  dt::GameObject& Contact(const std::string& name, const std::string& tag, bool marker = false) {
    dt::GameObject& o = Spawn(name, {50, 0, 50});
    o.SetTag(tag);
    o.AddComponent<dt::BoxCollider>().isTrigger = true;
    if (marker) o.AddComponent<dt::MinimapMarker>();
    return o;
  }
  dt::Collider& C(dt::GameObject& o) { return *o.GetComponent<dt::Collider>(); }
  void Enter(dt::GameObject& o) { ve->OnTriggerEnter(C(o)); }
  void Leave(dt::GameObject& o) { ve->OnTriggerExit(C(o)); }
  static bool On(const dt::GameObject* o) { return o->activeSelf(); }

  dt::GameObject *player, *carDoor, *bikeEnter, *shop, *dialog, *walk, *fire, *current, *next;
  dt::Image* cross;
  dt::Text* bucks;
  std::vector<dt::GameObject*> steps;
  VehicleEnter* ve;
};

TEST_F(VehicleEnterTest, CreationHidesTheEnterButtons) {
  Begin();
  EXPECT_FALSE(On(carDoor));
  EXPECT_FALSE(On(bikeEnter));
  EXPECT_TRUE(On(current)) << "friend point not reached yet";
}

TEST_F(VehicleEnterTest, FriendPointPaysOncePerSaveAndSwapsThePartsOnLaterEnables) {
  Begin();
  dt::GameObject& friendPoint = Contact("part1", "Untagged", true);
  friendPoint.AddComponent<FriendPoint>();
  const int before = GameCurrency::Of(world).Currency();
  Enter(friendPoint);
  EXPECT_TRUE(On(dialog));
  EXPECT_FALSE(On(current));
  EXPECT_TRUE(On(next));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), before + 1000);
  EXPECT_EQ(bucks->text, "$ " + std::to_string(before + 1000));
  EXPECT_EQ(dt::SettingsStore::Instance().GetInt("isFriendDone", 0), 100);
  Step();
  EXPECT_EQ(friendPoint.GetComponent<dt::MinimapMarker>(), nullptr) << "marker removed";

  Enter(friendPoint);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), before + 1000) << "Marco pays once per save";
  EXPECT_TRUE(On(dialog));

  // Getting out of a vehicle re-enables the player: the parts swap again.
  current->SetActive(true);
  next->SetActive(false);
  player->SetActive(false);
  player->SetActive(true);
  EXPECT_FALSE(On(current));
  EXPECT_TRUE(On(next));
}

TEST_F(VehicleEnterTest, StoryPointsAdvanceTheStepsFromOne) {
  Begin();
  dt::Ref<dt::GameObject> first = &Contact("Point", "points", true);
  Enter(*first);
  EXPECT_EQ(GameManager::Of(world).gameGrades, 1);
  EXPECT_TRUE(On(steps[1]));
  EXPECT_FALSE(On(steps[0]));
  EXPECT_TRUE(On(dialog));
  EXPECT_TRUE(log.Contains("Trigger working incrementssssssss"));
  Step();
  EXPECT_FALSE(first) << "the story point is destroyed";

  Enter(Contact("Point", "points"));
  EXPECT_TRUE(On(steps[2]));
  // One story point more than the level has steps: counted, reported, nothing activated.
  Enter(Contact("Point", "points"));
  EXPECT_EQ(GameManager::Of(world).gameGrades, 3);
  EXPECT_TRUE(log.Contains("levels has no step object 3"));
}

TEST_F(VehicleEnterTest, FiringZoneStartsTheEnemiesAndSwitchesTheLoops) {
  Begin();
  dt::GameObject& zone = Contact("Zone", "FiringStart", true);
  Enter(zone);
  EXPECT_TRUE(GameManager::Of(world).isGameStart);
  EXPECT_FALSE(On(walk));
  EXPECT_TRUE(On(fire));
  Leave(zone);
  EXPECT_TRUE(On(walk));
  EXPECT_FALSE(On(fire));

  // Once the level has an outcome both loops stay off, also inside the zone.
  Enter(zone);
  GameManager::Of(world).GameStatus = "Win";
  Step();
  EXPECT_FALSE(On(walk));
  EXPECT_FALSE(On(fire));
  Leave(zone);
  Step();
  EXPECT_FALSE(On(walk));
}

TEST_F(VehicleEnterTest, ShopButtonFollowsTheShopTrigger) {
  Begin();
  dt::GameObject& s = Contact("Shop", "shop");
  Enter(s);
  EXPECT_TRUE(On(shop));
  Leave(s);
  EXPECT_FALSE(On(shop));
}

// A finish point walked into completes its objective once, however often it is re-entered
// (stepping in and out wins nothing), and only where walking counts.
TEST_F(VehicleEnterTest, FinishPointCountsOnceOnFootWhereWalkingCounts) {
  dt::GameObject& gc = Spawn("GameController");
  gc.SetTag("GameController");
  gc.AddComponent<LevelManager>();
  Begin();
  using Way = Objective::Way;
  for (const Way by : {Way::Any, Way::Foot, Way::Bike, Way::Car}) {
    SCOPED_TRACE(static_cast<int>(by));
    GameManager& gm = GameManager::Of(world);
    gm.GameStatus.reset();
    dt::GameObject& level = Spawn("Level");
    level.SetActive(false);
    level.AddComponent<LevelRules>();
    Spawn("Gunman", {}, &level.transform()).AddComponent<Objective>();
    dt::GameObject& finish = Contact("Finish", "FinishPoint");
    finish.transform().SetParent(&level.transform(), true);
    finish.AddComponent<Objective>().by = by;
    level.SetActive(true);
    ASSERT_EQ(gm.Objectives, 2);
    player->GetComponent<dt::Rigidbody>()->isKinematic = false;
    const bool counts = by == Way::Any || by == Way::Foot;
    for (int entry = 0; entry < 3; ++entry) {
      Enter(finish);
      Leave(finish);
    }
    EXPECT_EQ(gm.Objectives, counts ? 1 : 2);
    EXPECT_EQ(player->GetComponent<dt::Rigidbody>()->isKinematic, counts);
    EXPECT_FALSE(gm.GameStatus) << "the gunman is still open";
    level.SetActive(false);
  }
}

class VehicleEnterCarsTest : public VehicleEnterTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kBikeStandIn) << "the real bike get-in exists: test it instead";
  }
  dt::GameObject& Car(const std::string& name, const dt::Vector3& at) {
    dt::GameObject& car = Contact(name, "Vehicle");
    car.transform().SetPosition(at);
    car.AddComponent<VehicleExit>();
    return car;
  }
  dt::GameObject& Bike(const std::string& name) {
    dt::GameObject& bike = Contact(name, "Vehicle");
    dt::ComponentRegistry::Get().Find("BikeExit")->create(bike);
    return bike;
  }
  // A traffic car with its sensor child, standing in for the drivable car tagged `tag`.
  dt::GameObject& Traffic(const std::string& tag, const dt::Vector3& at, float yaw) {
    dt::GameObject& t = Spawn("Traffic", at);
    t.transform().SetRotation(dt::Quaternion::Euler(0, yaw, 0));
    t.AddComponent<driveCar>().mycartag = tag;
    dt::GameObject& sensor = Contact("Sensor", "KorbTrafic");
    sensor.transform().SetParent(&t.transform(), false);
    return sensor;
  }
  // Who the car's get-in was last handed ("Act" records him even when it refuses).
  dt::GameObject* HandedTo(dt::GameObject& car) {
    return car.GetComponent<VehicleExit>()->player.get();
  }
  void Release(const char* button) {
    Press(button);
    Step(2);
  }
};

TEST_F(VehicleEnterCarsTest, CarButtonHandsThePlayerOverByAct) {
  Begin();
  dt::GameObject& car = Car("Car2", {5, 0, 0});
  Enter(car);
  EXPECT_TRUE(On(carDoor));
  EXPECT_FALSE(On(bikeEnter));
  Release("Enter");
  EXPECT_EQ(HandedTo(car), player);
  EXPECT_TRUE(car.GetComponent<VehicleExit>()->opened);
  EXPECT_TRUE(car.CompareTag("Player"));
  EXPECT_TRUE(player->CompareTag("Untagged"));
  EXPECT_FALSE(On(carDoor));
  EXPECT_FALSE(cross->enabled());
  EXPECT_EQ(car.transform().position(), (dt::Vector3{5, 0, 0})) << "no traffic car to replace";
}

TEST_F(VehicleEnterCarsTest, TrafficCarIsReplacedByItsDrivableCarAtThePress) {
  dt::GameObject& car = Car("Car", {100, 0, 0});
  car.SetTag("PoliceCar");
  dt::GameObject& sensor = Traffic("PoliceCar", {3, 0, 7}, 90);
  dt::GameObject& traffic = sensor.transform().parent()->gameObject();
  Begin();
  Enter(sensor);
  EXPECT_TRUE(On(carDoor));
  traffic.transform().SetPosition({4, 0, 8});  // it rolls on, still within reach
  Release("Enter");
  EXPECT_EQ(HandedTo(car), player);
  EXPECT_FALSE(On(&traffic));
  EXPECT_LT(dt::Vector3::Distance(car.transform().position(), {4, 0, 8}), 1e-4f);
  EXPECT_NEAR(car.transform().eulerAngles().y, 90, 0.01f);
}

TEST_F(VehicleEnterCarsTest, ATrafficCarOutOfReachTakesItsButtonAndItsSwapWithIt) {
  dt::GameObject& car = Car("Car", {100, 0, 0});
  car.SetTag("PoliceCar");
  dt::GameObject& sensor = Traffic("PoliceCar", {3, 0, 7}, 90);
  dt::GameObject& traffic = sensor.transform().parent()->gameObject();
  dt::GameObject& other = Traffic("PoliceCar", {-3, 0, 7}, 0);
  Begin();
  Enter(sensor);
  Leave(other);  // another street car's reach ends: this one's button stays
  EXPECT_TRUE(On(carDoor));
  Leave(sensor);  // it drove off
  EXPECT_FALSE(On(carDoor));
  Release("Enter");
  EXPECT_EQ(HandedTo(car), nullptr) << "nothing within reach to take";
  EXPECT_TRUE(On(&traffic));
  EXPECT_EQ(car.transform().position(), (dt::Vector3{100, 0, 0}));
}

TEST_F(VehicleEnterCarsTest, ANamedCarAfterATrafficCarClearsTheSwapABikeDoesNot) {
  dt::GameObject& police = Car("Car", {100, 0, 0});
  police.SetTag("PoliceCar");
  dt::GameObject& sensor = Traffic("PoliceCar", {3, 0, 7}, 0);
  dt::GameObject& traffic = sensor.transform().parent()->gameObject();
  dt::GameObject& own = Car("Car3", {-5, 0, 0});
  dt::GameObject& bike = Bike("Bike2");
  Begin();

  // A bike after the traffic car: bike button only, the traffic car stays recorded.
  Enter(sensor);
  Enter(bike);
  EXPECT_TRUE(On(bikeEnter));
  EXPECT_FALSE(On(carDoor));
  EXPECT_EQ(GameManager::Of(world).bikeName.value_or(""), "Bike2");
  Release("BEnter");  // delivered to the bike's get-in, no error about a missing one
  EXPECT_TRUE(bike.CompareTag("Player"));
  EXPECT_TRUE(On(&traffic)) << "a bike never replaces a traffic car";
  EXPECT_FALSE(log.Contains("no receiver"));
  EXPECT_FALSE(log.Contains("has no BikeExit"));

  // A named car after the traffic car: entered where it stands, no traffic car vanishes.
  player->SetTag("Player");
  Enter(sensor);
  Enter(own);
  Release("Enter");
  EXPECT_EQ(HandedTo(own), player);
  EXPECT_TRUE(On(&traffic));
  EXPECT_EQ(own.transform().position(), (dt::Vector3{-5, 0, 0}));
  EXPECT_EQ(HandedTo(police), nullptr);

  // Leaving the car or the bike clears the vehicle and its button; another name changes
  // no buttons. (Getting out gives the car its tag back.)
  own.SetTag("Vehicle");
  own.GetComponent<VehicleExit>()->player = nullptr;
  Enter(own);
  Leave(own);
  EXPECT_FALSE(On(carDoor));
  Release("Enter");
  EXPECT_EQ(HandedTo(own), nullptr) << "no vehicle recorded: the press does nothing";
  Enter(Contact("Truck", "Vehicle"));
  EXPECT_TRUE(log.Contains("in else"));
  EXPECT_FALSE(On(carDoor));
  EXPECT_FALSE(On(bikeEnter));
}

TEST_F(VehicleEnterCarsTest, TheBikeButtonBesideACarIsAWrongPressNotAnError) {
  dt::GameObject& car = Car("Car", {5, 0, 0});
  Begin();
  Enter(car);
  Release("BEnter");
  EXPECT_EQ(HandedTo(car), nullptr);
  EXPECT_TRUE(player->CompareTag("Player")) << "nothing was entered";
  EXPECT_FALSE(log.ContainsError("cannot be entered"));
  // A vehicle with neither get-in is a scene error, reported.
  Enter(Contact("Car2", "Vehicle"));
  Release("Enter");
  EXPECT_TRUE(log.ContainsError("cannot be entered"));
}

}  // namespace
