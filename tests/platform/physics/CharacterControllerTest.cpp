/*
 * Drives a CharacterController over floors, walls, steps, ramps and loose bodies, then checks
 * where it ends up and what was reported. Walk first steps the world and then moves the
 * controller, so the expectations read the state left by the last move. A grounded walker is still
 * pushed down at 0.5 m/s, which keeps it touching the floor between frames.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"

namespace dt::test {
namespace {

using CharacterControllerTest = PhysicsScene;

// Height of the capsule's lowest point. The controller may hover by its skin, so callers compare
// this with a tolerance of skinWidth plus a little.
float Feet(const CharacterController& cc) {
  return cc.worldCenter().y - cc.scaledHeight() * 0.5f;
}

TEST_F(CharacterControllerTest, GroundedOnTheFloorAndAirborneAfterWalkingOffIt) {
  StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
  CharacterController& cc = Walker("Hero", {0, 0.5f, 0});
  // 30 frames are 0.5 s, while a drop of half a metre takes about 0.32 s.
  Walk(cc, {}, 30);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(Feet(cc), 0, cc.skinWidth + 0.01f);
  // Walk still asks for -0.5 m/s here, so velocity has to reflect the motion achieved, not the
  // motion requested.
  EXPECT_NEAR(cc.velocity().y, 0, 0.1f);
  Walk(cc, {6, 0, 0}, 90);  // past the edge at x = 5 after 0.8 s
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_LT(Feet(cc), -0.5f);
}

TEST_F(CharacterControllerTest, StoppedByAWallAndSlidesAlongIt) {
  Floor();
  StaticBox("Wall", {3, 1, 0}, {1, 2, 20});  // west face at x = 2.5
  CharacterController& cc = Walker("Hero", {0, 0, 0});
  Walk(cc, {4, 0, 4}, 60);
  const Vector3 p = cc.transform().position();
  // The capsule's centre stops one radius short of the face, at 2.5 - 0.4 = 2.1; the lower bound
  // leaves 0.15 for the skin gap.
  EXPECT_LT(p.x, 2.5f - 0.4f + 1e-3f);
  EXPECT_GT(p.x, 2.5f - 0.4f - 0.15f);
  EXPECT_GT(p.z, 3.5f);  // kept moving along the wall
  EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
  EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsALowStepButNotAHighOne) {
  struct Case {
    float height;
    bool climbs;
  } cases[] = {{0.25f, true}, {0.6f, false}};
  for (const Case& c : cases) {
    PhysicsScene::Floor();
    // The west face is at x = 2 and the top runs to x = 6, so an unhindered walk of 4.5 m ends on
    // top of the step.
    GameObject& step = StaticBox("Step", {4, c.height * 0.5f, 0}, {4, c.height, 4});
    CharacterController& cc = Walker("Hero", {0, 0, 0});
    Walk(cc, {3, 0, 0}, 90);
    if (c.climbs) {
      EXPECT_GT(cc.transform().position().x, 3.0f) << c.height;
      EXPECT_NEAR(Feet(cc), c.height, cc.skinWidth + 0.02f) << c.height;
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_LT(cc.transform().position().x, 2.0f - 0.4f + 1e-3f) << c.height;
      EXPECT_NEAR(Feet(cc), 0, cc.skinWidth + 0.02f) << c.height;
    }
    world.Destroy(&step);
    world.Destroy(&cc.gameObject());
    world.Destroy(world.Find("Floor"));
    // Destroyed objects go at the end of a frame, so one step clears the scene before the next
    // case reuses the same names.
    Step();
  }
}

TEST_F(CharacterControllerTest, WalksUpAGentleRampButIsStoppedByASteepOne) {
  struct Case {
    float degrees;
    bool climbs;
  } cases[] = {{20, true}, {60, false}};
  for (const Case& c : cases) {
    GameObject& floor = Floor();
    // A long slab tilted about z, rising towards +x from x = 1.
    GameObject& ramp = Spawn("Ramp");
    ramp.AddComponent<BoxCollider>().size = {10, 0.2f, 4};
    const float a = c.degrees * Mathf::Deg2Rad;
    ramp.transform().SetRotation(Quaternion::Euler(0, 0, c.degrees));
    // Puts the centre of the slab's low end at (1, -0.1), half a length down the slope. At 20
    // degrees the slab's centre is near (5.70, 1.61) and its upper edge starts about level with
    // the floor.
    ramp.transform().SetPosition({1 + 5 * std::cos(a), 5 * std::sin(a) - 0.1f, 0});
    CharacterController& cc = Walker("Hero", {0, 0, 0});
    Walk(cc, {3, 0, 0}, 90);
    if (c.climbs)
      EXPECT_GT(Feet(cc), 1.0f) << c.degrees;
    else
      EXPECT_LT(Feet(cc), 0.35f) << c.degrees;
    world.Destroy(&ramp);
    world.Destroy(&cc.gameObject());
    world.Destroy(&floor);
    Step();
  }
}

// Pushes loose bodies it walks into, as a player script does through the hit callback.
class Pusher : public Behaviour {
 public:
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    Rigidbody* rb = hit.rigidbody.get();
    // Skips static and kinematic colliders, and mostly downward moves, so standing on a body does
    // not push it. A grounded walk at 3 m/s has a y of about -0.16 and passes.
    if (!rb || rb->isKinematic || hit.moveDirection.y < -0.3f) return;
    rb->SetVelocity(Vector3(hit.moveDirection.x, 0, hit.moveDirection.z) * 3);
    ++pushes;
  }
  int pushes = 0;
};

TEST_F(CharacterControllerTest, HitCallbackReportsWhatItTouchedAndCanPushABody) {
  Floor();
  GameObject& crate = Body("Crate", {2, 0.5f, 0});
  CharacterController& cc = Walker("Hero", {0, 0, 0});
  auto& pusher = cc.gameObject().AddComponent<Pusher>();
  auto& rec = cc.gameObject().AddComponent<ContactRecorder>();
  Step(10);
  Walk(cc, {3, 0, 0}, 60);
  EXPECT_GT(pusher.pushes, 0);
  // The hero covers at most 3 m, so the crate must have been driven ahead of it.
  EXPECT_GT(crate.transform().position().x, 3.0f);
  bool sawCrate = false, sawFloor = false;
  for (const ControllerColliderHit& h : rec.hits) {
    if (h.gameObject.get() == &crate) {
      sawCrate = true;
      EXPECT_EQ(h.rigidbody.get(), crate.GetComponent<Rigidbody>());
      EXPECT_NEAR(h.moveDirection.x, 0.986f, 0.01f);  // (3, -0.5) normalised
      EXPECT_LT(h.normal.x, -0.5f);
    }
    if (h.gameObject.get() == world.Find("Floor")) sawFloor = true;
  }
  EXPECT_TRUE(sawCrate);
  EXPECT_TRUE(sawFloor);
}

TEST_F(CharacterControllerTest, SetsOffTriggersAndWalksThroughThem) {
  Floor();
  GameObject& zone = TriggerBox("Zone", {3, 1, 0}, {2, 2, 2});
  auto& zoneLog = zone.AddComponent<ContactRecorder>();
  CharacterController& cc = Walker("Hero", {0, 0, 0});
  auto& heroLog = cc.gameObject().AddComponent<ContactRecorder>();
  // 6 m in 2 s carries the hero right through the zone, which spans x = 2 to 4, so the exit is due
  // as well.
  Walk(cc, {3, 0, 0}, 120);
  EXPECT_GT(cc.transform().position().x, 5.5f);
  EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter:Hero", "exit:Hero"}));
  EXPECT_EQ(heroLog.events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(CharacterControllerTest, BlocksFallingBodies) {
  Floor();
  CharacterController& cc = Walker("Hero", {0, 0, 0});
  GameObject& box = Body("Box", {0, 4, 0});
  Walk(cc, {}, 90);
  // Capsule height, the 0.08 gap Walker leaves under the feet, and half the box. Without blocking,
  // the box would rest on the floor at 0.5.
  EXPECT_NEAR(box.transform().position().y, 1.8f + 0.08f + 0.5f, 0.1f);
}

}  // namespace
}  // namespace dt::test
