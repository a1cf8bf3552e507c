#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace dt::test {
namespace {

class ContactTest : public PhysicsScene {
 protected:
  // A zone at the origin and a weightless ball flying through it along +x at 5 m/s.
  void ZoneAndBall() {
    zone = &TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    zoneLog = &zone->AddComponent<ContactRecorder>();
    ball = &Body("Ball", {-4, 0, 0}, true);
    ballLog = &ball->AddComponent<ContactRecorder>();
    ball->GetComponent<Rigidbody>()->useGravity = false;
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  }
  GameObject *zone = nullptr, *ball = nullptr;
  ContactRecorder *zoneLog = nullptr, *ballLog = nullptr;
};

TEST_F(ContactTest, TriggerReportsOneEnterAndOneExitToBothSidesAsABodyPasses) {
  ZoneAndBall();
  StepSeconds(0.6);  // x = -1: well inside
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter:Ball"});
  EXPECT_EQ(ballLog->events, std::vector<std::string>{"enter:Zone"});
  StepSeconds(1.5);
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(ballLog->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(ContactTest, DisablingDeactivatingOrDestroyingEndsTriggerContactsOnce) {
  ZoneAndBall();
  auto* rb = ball->GetComponent<Rigidbody>();
  auto* sphere = ball->GetComponent<SphereCollider>();
  StepSeconds(0.8);
  rb->SetVelocity({});
  ASSERT_EQ(zoneLog->Count("enter:Ball"), 1);

  // The collider alone switched off: both sides hear the exit at once.
  sphere->SetEnabled(false);
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);
  EXPECT_EQ(ballLog->Count("exit:Zone"), 1);
  Step(3);
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);
  sphere->SetEnabled(true);
  Step(3);
  EXPECT_EQ(zoneLog->Count("enter:Ball"), 2);

  // The object deactivated: its own components are off, the zone hears the exit.
  ball->SetActive(false);
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 2);
  EXPECT_EQ(ballLog->Count("exit:Zone"), 1);
  ball->SetActive(true);
  Step(3);
  EXPECT_EQ(zoneLog->Count("enter:Ball"), 3);

  // Destroyed: one exit at the end of the frame, then nothing more, no dangling pair.
  world.Destroy(ball);
  Step();
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 3);
  Step(5);
  EXPECT_EQ(zoneLog->events.size(), 6u);
  EXPECT_EQ(physics().activePairCount(), 0);
}

// Destroys the other object from inside its trigger callback.
class Destroyer : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { world().Destroy(&other.gameObject()); }
  void OnCollisionEnter(const Collision& c) override {
    c.collider->SetEnabled(false);
    ++collisions;
  }
  World& world() const { return gameObject().world(); }
  int collisions = 0;
};

TEST_F(ContactTest, CallbacksMayDestroyOrDisableWhatTheyTouch) {
  ZoneAndBall();
  zone->AddComponent<Destroyer>();
  GameObject& other = Body("Other", {4, 0, 0}, true);
  other.GetComponent<Rigidbody>()->useGravity = false;
  other.GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
  StepSeconds(1);
  EXPECT_EQ(world.Find("Ball"), nullptr);
  EXPECT_EQ(world.Find("Other"), nullptr);
  EXPECT_EQ(zoneLog->Count("enter:Ball"), 1);
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);

  // A collision callback switching off the collider it hit.
  Floor();
  GameObject& box = Body("Box", {0, 3, 5});
  auto& d = box.AddComponent<Destroyer>();
  StepSeconds(2);
  EXPECT_EQ(d.collisions, 1);
  EXPECT_LT(box.transform().position().y, -1);  // the floor is gone for it
}

TEST_F(ContactTest, CollisionEnterOncePerPairWithContactsAndRelativeVelocity) {
  GameObject& floor = Floor();
  auto& floorLog = floor.AddComponent<ContactRecorder>();
  // A body made of a child box: its collider's object and the body's object both hear it.
  GameObject& body = Spawn("Body", {0, 2, 0});
  body.AddComponent<Rigidbody>();
  auto& bodyLog = body.AddComponent<ContactRecorder>();
  GameObject& part = Spawn("Part", {0, 2, 0}, &body.transform());
  part.AddComponent<BoxCollider>();
  auto& partLog = part.AddComponent<ContactRecorder>();
  StepSeconds(2);
  ASSERT_EQ(floorLog.events, std::vector<std::string>{"collide:Part"});
  EXPECT_EQ(partLog.events, std::vector<std::string>{"collide:Floor"});
  EXPECT_EQ(bodyLog.events, std::vector<std::string>{"collide:Floor"});
  const Collision& seen = partLog.collisions[0];
  // Falling from 1.5 m: about sqrt(2 g h) = 5.4 m/s; the floor comes up to meet the box.
  EXPECT_NEAR(seen.relativeVelocity.y, 5.4f, 0.4f);
  EXPECT_EQ(seen.rigidbody.get(), nullptr);
  ASSERT_FALSE(seen.contacts.empty());
  EXPECT_NEAR(seen.contacts[0].point.y, 0, 0.05f);
  EXPECT_NEAR(seen.contacts[0].normal.y, 1, 1e-3f);  // from the floor towards the box
  const Collision& floorSeen = floorLog.collisions[0];
  EXPECT_NEAR(floorSeen.relativeVelocity.y, -5.4f, 0.4f);
  EXPECT_EQ(floorSeen.rigidbody.get(), body.GetComponent<Rigidbody>());
  EXPECT_NEAR(floorSeen.contacts[0].normal.y, -1, 1e-3f);
}

TEST_F(ContactTest, LayerMatrixAndIgnoreCollisionLetBodiesPassThrough) {
  GameObject& floor = Floor();
  GameObject& lands = Body("Lands", {-3, 2, 0});
  GameObject& byLayer = Body("ByLayer", {0, 2, 0});
  byLayer.SetLayer(8);
  GameObject& byPair = Body("ByPair", {3, 2, 0});
  Physics::IgnoreLayerCollision(8, 0);
  Physics::IgnoreCollision(*byPair.GetComponent<Collider>(), *floor.GetComponent<Collider>());
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
  EXPECT_TRUE(Physics::GetIgnoreCollision(*floor.GetComponent<Collider>(),
                                          *byPair.GetComponent<Collider>()));
  StepSeconds(1.5);
  EXPECT_NEAR(lands.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(byLayer.transform().position().y, -2);
  EXPECT_LT(byPair.transform().position().y, -2);

  // Collision again: a fresh body on layer 8 lands, and the matrix is symmetric.
  Physics::IgnoreLayerCollision(0, 8, false);
  GameObject& late = Body("Late", {6, 2, 0});
  late.SetLayer(8);
  StepSeconds(1.5);
  EXPECT_NEAR(late.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, IgnoringAPairOrItsLayersEndsTriggerContactsAtTheNextStep) {
  ZoneAndBall();
  auto* rb = ball->GetComponent<Rigidbody>();
  Collider& sphere = *ball->GetComponent<SphereCollider>();
  Collider& box = *zone->GetComponent<BoxCollider>();
  StepSeconds(0.8);
  rb->SetVelocity({});
  ASSERT_EQ(zoneLog->Count("enter:Ball"), 1);

  Physics::IgnoreCollision(sphere, box);
  Step(2);  // frames of 1/60 s, fixed steps of 0.02 s: two frames hold at least one
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 1);
  EXPECT_EQ(ballLog->Count("exit:Zone"), 1);
  Physics::IgnoreCollision(sphere, box, false);
  Step(2);
  EXPECT_EQ(zoneLog->Count("enter:Ball"), 2);

  // The zone onto a layer that does not meet the ball's, then back, while the ball sleeps.
  StepSeconds(3);
  ASSERT_TRUE(rb->IsSleeping());
  Physics::IgnoreLayerCollision(10, 0);
  zone->SetLayer(10);
  Step(2);
  EXPECT_EQ(zoneLog->Count("exit:Ball"), 2);
  EXPECT_EQ(ballLog->Count("exit:Zone"), 2);
  zone->SetLayer(0);
  Step(2);
  EXPECT_EQ(zoneLog->Count("enter:Ball"), 3);
  EXPECT_EQ(ballLog->Count("enter:Zone"), 3);
  EXPECT_EQ(physics().activePairCount(), 1);
}

TEST_F(ContactTest, LayerChangeOfALiveColliderTakesEffect) {
  Floor();
  Physics::IgnoreLayerCollision(9, 0);
  GameObject& box = Body("Box", {0, 2, 0});
  Step(5);
  box.SetLayer(9);
  StepSeconds(1.5);
  EXPECT_LT(box.transform().position().y, -2);
}

TEST_F(ContactTest, ATaggedTriggerPairsOnlyWithCollidersCarryingItsTag) {
  Floor();
  GameObject& sight = Spawn("Sight", {0, 1, 0});
  auto& sphere = sight.AddComponent<SphereCollider>();
  sphere.radius = 10;
  sphere.isTrigger = true;
  sphere.triggerTag = "Player";
  auto& log = sight.AddComponent<ContactRecorder>();
  CharacterController& player = Walker("Hero", {2, 0, 0});
  player.gameObject().SetTag("Player");
  CharacterController& enemy = Walker("Gunman", {-2, 0, 0});
  enemy.gameObject().SetTag("Enemy");
  GameObject& crate = Body("Crate", {0, 0.5f, 3});
  auto& enemyLog = enemy.gameObject().AddComponent<ContactRecorder>();
  Step(5);
  EXPECT_EQ(log.events, std::vector<std::string>{"enter:Hero"});
  EXPECT_TRUE(enemyLog.events.empty());
  // Hero in the sphere; the crate on the floor; nothing between the sphere and the others.
  EXPECT_EQ(physics().activePairCount(), 2);

  // The tag moves at once with the role: the gunman is now the one it waits for.
  enemy.gameObject().SetTag("Player");
  crate.SetTag("Player");
  Step(2);
  EXPECT_EQ(log.Count("enter:Gunman"), 1);
  EXPECT_EQ(log.Count("enter:Crate"), 1);
  EXPECT_EQ(enemyLog.events, std::vector<std::string>{"enter:Sight"});
  player.gameObject().transform().SetPosition({30, 1, 0});
  Step(2);
  EXPECT_EQ(log.Count("exit:Hero"), 1);
}

}  // namespace
}  // namespace dt::test
