/*
 * Drives rigidbodies through the fixture's physics scene and checks how they move, spin, sleep and
 * wake. Tests set Rigidbody fields, then step the world or the physics alone so the settings apply
 * before forces are added, and read results from the body, its transform or a raycast. Looped
 * cases destroy their body and step before the next one spawns at the same point.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace dt::test {
namespace {

using RigidbodyTest = PhysicsScene;

TEST_F(RigidbodyTest, FallingBoxComesToRestOnTheFloorAndSleeps) {
  Floor();
  GameObject& box = Body("Box", {0, 3, 0});
  StepSeconds(1.5);
  // Falling from 3 to 0.5 takes about 0.7 s at 9.8 m/s², so 1.5 s leaves time to settle.
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(box.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
  StepSeconds(3);
  EXPECT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirOwnRule) {
  // One fixed step of 0.02 s on a body of mass 2 without gravity.
  struct Case {
    ForceMode mode;
    float expected;
  } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
               {ForceMode::Acceleration, 10.0f * 0.02f},
               {ForceMode::Impulse, 10.0f / 2},
               {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    GameObject& go = Body("B", {0, 10, 0});
    auto* rb = go.GetComponent<Rigidbody>();
    rb->mass = 2;
    rb->useGravity = false;
    physics().FixedStep(0.02f);  // the body joins with its fields applied
    rb->AddForce({10, 0, 0}, c.mode);
    physics().FixedStep(0.02f);
    // The expected speeds are 0.1, 0.2, 5 and 10: Force and Impulse divide by the mass, Force and
    // Acceleration scale with the step. With a mass of 1 the modes would pair up.
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
    world.Destroy(&go);
    Step();
  }
}

TEST_F(RigidbodyTest, SpinIsCappedAtTheBodysMaximumAngularVelocity) {
  const struct {
    float cap;
    float expected;
  } cases[] = {{7, 7}, {50, 50}, {1000, 300}};
  for (const auto& c : cases) {
    GameObject& go = Body("B", {0, 10, 0});
    auto* rb = go.GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->maxAngularVelocity = c.cap;
    physics().FixedStep(0.02f);
    // VelocityChange ignores inertia, so this asks for 300 rad/s at once. Caps of 7 and 50 cut it
    // down, while 1000 leaves the full 300.
    rb->AddTorque({0, 300, 0}, ForceMode::VelocityChange);
    physics().FixedStep(0.02f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), c.expected, c.expected * 0.01f) << c.cap;
    world.Destroy(&go);
    Step();
  }
}

TEST_F(RigidbodyTest, RelativeForceAndTorqueFollowTheBodyRotation) {
  GameObject& go = Body("B", {0, 10, 0});
  go.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // local +z is world +x
  auto* rb = go.GetComponent<Rigidbody>();
  rb->useGravity = false;
  physics().FixedStep(0.02f);
  rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
  rb->AddRelativeTorque({0, 0, 2}, ForceMode::VelocityChange);
  // No step comes between, so the getters must already include the changes just made.
  EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().x, 2, 1e-4f);
  // A push off the centre spins the body as well as moving it.
  rb->SetAngularVelocity({});
  // The spin of 2 left by the relative torque would pass the last check by itself, hence the reset
  // first.
  rb->AddForceAtPosition({0, 0, 1}, go.transform().position() + Vector3(0.5f, 0, 0),
                         ForceMode::Impulse);
  EXPECT_GT(rb->velocity().z, 0.5f);
  EXPECT_GT(rb->angularVelocity().magnitude(), 0.5f);
}

TEST_F(RigidbodyTest, ExplosionPushesBodiesAwayFromItsCentreWithinItsRadius) {
  Physics::SetGravity({});
  const Vector3 blast{0, 0, 0};
  GameObject& east = Body("East", {2, 0, 0}, true);
  GameObject& north = Body("North", {0, 0, 3}, true);
  GameObject& far = Body("Far", {-20, 0, 0}, true);
  Step();
  for (GameObject* go : {&east, &north, &far})
    go->GetComponent<Rigidbody>()->AddExplosionForce(10, blast, 5, 0, ForceMode::Impulse);
  Step(6);
  Vector3 ve = east.GetComponent<Rigidbody>()->velocity();
  Vector3 vn = north.GetComponent<Rigidbody>()->velocity();
  EXPECT_GT(ve.x, 0);
  EXPECT_NEAR(ve.z, 0, 1e-3f);
  EXPECT_GT(vn.z, 0);
  EXPECT_NEAR(vn.x, 0, 1e-3f);
  EXPECT_GT(ve.magnitude(), vn.magnitude());  // nearer, stronger
  EXPECT_EQ(far.GetComponent<Rigidbody>()->velocity(), Vector3());
  EXPECT_GT(east.transform().position().x, 2.05f);
  // The upwards modifier lowers the blast, so a body beside it also flies up.
  GameObject& side = Body("Side", {2, 0, 0}, true);
  Step();
  // Body and blast are both at y = 0, so without the modifier of 1 the push would have no upward
  // part.
  side.GetComponent<Rigidbody>()->AddExplosionForce(10, blast, 5, 1, ForceMode::Impulse);
  EXPECT_GT(side.GetComponent<Rigidbody>()->velocity().y, 0.5f);
}

TEST_F(RigidbodyTest, KinematicBodyAndStaticColliderMoveWithTheirTransforms) {
  GameObject& wall = StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
  GameObject& lift = Body("Lift", {10, 0, 0});
  lift.GetComponent<Rigidbody>()->isKinematic = true;
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  // The wall is 1 thick around z = 5, which puts its near face at 4.5. The later 1.5 and 7.5
  // follow likewise from centres at 2 and 8.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  wall.transform().SetPosition({0, 0, 8});
  lift.transform().SetPosition({0, 0, 2});
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.collider.get(), lift.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody.get(), lift.GetComponent<Rigidbody>());
  // No step follows, so the raycast must miss the deactivated collider at once.
  lift.SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
  EXPECT_EQ(hit.transform.get(), &wall.transform());
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // A kinematic body stays where it is put while gravity pulls a dynamic one.
  lift.SetActive(true);
  Step(30);
  EXPECT_EQ(lift.transform().position(), Vector3(0, 0, 2));

  // A body asleep on a static shelf falls when the shelf is moved away.
  GameObject& shelf = StaticBox("Shelf", {20, 0, 0}, {2, 0.2f, 2});
  GameObject& box = Body("Box", {20, 0.6f, 0});
  StepSeconds(4);
  // An awake box would fall anyway, and the check below would then say nothing about waking.
  ASSERT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
  shelf.transform().SetPosition({20, -5, 10});
  StepSeconds(1);
  // A second of free fall covers about 4.9 m, from 0.6 to about -4.3. The shelf also moved 10
  // along z, so it cannot catch the box.
  EXPECT_LT(box.transform().position().y, -2);
}

}  // namespace
}  // namespace dt::test
