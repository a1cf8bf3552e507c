// The ambush van, the take-over place and the signs that face the camera.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ComputerDriver.h"
#include "support/GameFixture.h"
#include "vehicles/CamLookAt.h"
#include "vehicles/VanControl.h"
#include "vehicles/collisionwithTargetPlace.h"

namespace dt::test {
namespace {

// Builds a van with the ambush zone and five hidden gunmen as its children. The tests hand
// colliders straight to OnTriggerEnter, so no physics contact is needed, and then step the clock
// through the fade to see when the van stops and the gunmen come out.
class VanControlTest : public GameFixture {
 protected:
  VanControlTest() {
    fader = &Spawn("Fader").AddComponent<ScreenFader>();
    van = &Spawn("Van", {0, 0.6f, 0});
    van->AddComponent<Rigidbody>().mass = 2000;
    van->AddComponent<BoxCollider>().size = {2, 2, 5};
    van->AddComponent<CarController>();
    driver = &van->AddComponent<ComputerDriver>();
    GameObject& zone = Spawn("AmbushZone", {}, &van->transform());
    vc = &zone.AddComponent<VanControl>();
    // The five enemies are separate fields, so a table of their addresses lets the loop fill them
    // in order.
    Ref<GameObject>* slots[] = {&vc->enemy1, &vc->enemy2, &vc->enemy3, &vc->enemy4, &vc->enemy5};
    for (int k = 0; k < 5; ++k) {
      GameObject& g = Spawn("Gunman" + std::to_string(k), {}, &van->transform());
      g.SetActive(false);
      gunmen.push_back(&g);
      *slots[k] = &g;
    }
  }
  // Makes something that can touch the zone. It stands 5 m to the side, clear of the van, and the
  // name matters as much as the tag: VanControl tells a player on foot from a vehicle with the
  // same tag by it.
  Collider& Toucher(const char* name, const char* tag, bool body) {
    GameObject& o = Spawn(name, {5, 0, 0});
    o.SetTag(tag);
    if (body) o.AddComponent<Rigidbody>();
    return o.AddComponent<BoxCollider>();
  }
  ScreenFader* fader;
  GameObject* van;
  ComputerDriver* driver;
  VanControl* vc;
  std::vector<GameObject*> gunmen;
};

TEST_F(VanControlTest, TheFirstToReachTheVanStartsTheAmbushOnce) {
  Step();
  Collider& onFoot = Toucher("Player1", "Player", true);
  Collider& car = Toucher("Car", "Player", true);
  vc->OnTriggerEnter(onFoot);
  EXPECT_TRUE(vc->once);
  EXPECT_TRUE(log.Contains("innn"));
  EXPECT_FALSE(onFoot.attachedRigidbody()->isKinematic) << "a player on foot never freezes";
  vc->OnTriggerEnter(car);
  // This car would freeze as a first contact, but `once` is already set, so it is left alone.
  EXPECT_FALSE(car.gameObject().GetComponent<Rigidbody>()->isKinematic) << "a second contact";
  // 54 frames: the screen is nearly dark and nothing may have changed visibly yet.
  StepSeconds(0.9);
  EXPECT_GT(fader->alpha(), 0.8f);
  EXPECT_FALSE(gunmen[0]->activeSelf());
  // 1.1 s after the contact the screen is fully dark, and only now do the van stop and the gunmen
  // appear.
  StepSeconds(0.2);
  EXPECT_FLOAT_EQ(fader->alpha(), 1);
  EXPECT_FALSE(driver->enabled());
  EXPECT_TRUE(van->GetComponent<Rigidbody>()->isKinematic);
  for (GameObject* g : gunmen) {
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(g->transform().parent(), nullptr) << "no longer carried by the van";
  }
  StepSeconds(0.9);
  EXPECT_FLOAT_EQ(fader->alpha(), 1) << "dark until the gunmen are out";
  // 2.6 s after the contact, about halfway through clearing; at 3.2 s it must be over.
  StepSeconds(0.6);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.1f);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(fader->alpha(), 0);
}

TEST_F(VanControlTest, AVehicleThatReachesTheVanStopsDead) {
  Step();
  struct Case {
    const char* name;
    const char* tag;
    bool frozen;
  } cases[] = {{"Car", "Player", true},
               {"Bike", "Vehicle", true},
               {"Player3", "Player", false},
               {"Walker", "Civilian", false}};
  for (const Case& c : cases) {
    // Each accepted contact latches `once`, so it is cleared by hand for the next row. No frame
    // runs inside the loop, so none of the started ambushes plays on between rows.
    vc->once = false;
    Collider& who = Toucher(c.name, c.tag, true);
    vc->OnTriggerEnter(who);
    EXPECT_EQ(who.attachedRigidbody()->isKinematic, c.frozen) << c.name;
    EXPECT_EQ(vc->once, std::string(c.tag) != "Civilian") << c.name;
  }
}

// The traffic car is recognised by a tagged sensor on a child object, so the place has to get from
// the touching collider to the whole car, which is what the swap destroys.
class TargetPlaceTest : public GameFixture {
 protected:
  TargetPlaceTest() {
    button = &Spawn("btnCarEnter");
    button->SetActive(false);
    prepared = &Spawn("PreparedCar");
    prepared->SetActive(false);
    place = &Spawn("TakeOverPlace").AddComponent<collisionwithTargetPlace>();
    place->btnCarEnter = button;
    place->drivenCar = prepared;
    traffic = &Spawn("TrafficCar", {3, 0, 3});
    GameObject& s = Spawn("Sensor", {}, &traffic->transform());
    s.SetTag("KorbTrafic");
    sensor = &s.AddComponent<BoxCollider>();
    sensor->isTrigger = true;
  }
  GameObject *button, *prepared, *traffic;
  collisionwithTargetPlace* place;
  BoxCollider* sensor;
};

TEST_F(TargetPlaceTest, ATrafficCarInThePlaceOffersTheSwapEvenAfterItDroveOn) {
  GameObject& other = Spawn("Lamp");
  Collider& lamp = other.AddComponent<BoxCollider>();
  place->OnTriggerEnter(lamp);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(log.Contains("Trigger other working......Lamp"));
  place->OnTriggerEnter(*sensor);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(place->tempCar.get(), traffic);
  // Leaving hides the button but must not forget the car: rideOnCar below still needs it.
  place->OnTriggerExit(*sensor);
  EXPECT_FALSE(button->activeSelf());
  traffic->transform().SetPosition({90, 0, 0});  // it drove on
  place->rideOnCar();
  // A frame passes before the look-up, which leaves room for a destruction that takes effect at
  // the end of a frame.
  Step();
  EXPECT_EQ(world.Find("TrafficCar"), nullptr) << "destroyed wherever it is";
  EXPECT_TRUE(prepared->activeSelf());
}

using CamLookAtTest = SceneFixture;

TEST_F(CamLookAtTest, TurnsTowardsTheMainCameraUpright) {
  GameObject& cam = Spawn("Camera", {0, 0, 10});
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  GameObject& sign = Spawn("Sign");
  sign.AddComponent<CamLookAt>();
  Step();
  EXPECT_NEAR(sign.transform().forward().z, 1, 1e-4f);
  cam.transform().SetPosition({10, 10, 0});
  Step();
  // From the origin to (10, 10, 0) is 14.14 m, so the unit direction is 10 / 14.14 = 0.7071 in x
  // and y. The sign does tilt up; only roll is ruled out.
  const Vector3 f = sign.transform().forward();
  EXPECT_NEAR(f.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(f.y, 0.7071f, 1e-3f);
  EXPECT_NEAR(sign.transform().right().y, 0, 1e-4f) << "no roll";
}

}  // namespace
}  // namespace dt::test
