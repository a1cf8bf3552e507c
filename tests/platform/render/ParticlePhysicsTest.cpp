/*
 * Fires particles into a scene of real colliders and checks which ones stop them and which objects
 * are told. The fixture connects particle collisions to physics and puts a hit counter on the gun
 * and on each obstacle. Each test emits by hand, steps the clock past the moment of impact, then
 * compares the surviving particles with the counters.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScene.h"
#include "platform/render/ParticlePhysics.h"
#include "platform/render/ParticleSystem.h"

namespace dt::test {
namespace {

class ParticleHits : public Component {
 public:
  void OnParticleCollision(GameObject& other) override {
    ++hits;
    last = &other;
  }
  int hits = 0;
  Ref<GameObject> last;
};

// A gun at the origin firing along +z, through a trigger zone and an ignore-raycast box, at
// a wall whose near face is at z = 5.7.
class ParticlePhysicsTest : public PhysicsScene {
 protected:
  ParticlePhysicsTest()
      : gun(Spawn("Gun", {0, 1, 0})),
        zone(TriggerBox("Zone", {0, 1, 2}, {4, 4, 1})),
        ghost(StaticBox("Ghost", {0, 1, 3}, {4, 4, 1})),
        wall(StaticBox("Wall", {0, 1, 6.2f}, {4, 4, 1})) {
    ParticlePhysics::Install(world);
    ghost.SetLayer(Physics::kIgnoreRaycastLayer);
    ps = &gun.AddComponent<ParticleSystem>();
    // The system starts playing when added, so it is stopped here to leave only hand-emitted
    // particles to count.
    ps->Stop(true);
    ps->shapeAngle = 0;
    ps->startSpeed = 30;
    ps->startLifetime = 1;
    ps->collision.enabled = true;
    ps->collision.sendCollisionMessages = true;
    gunHits = &gun.AddComponent<ParticleHits>();
    zoneHits = &zone.AddComponent<ParticleHits>();
    ghostHits = &ghost.AddComponent<ParticleHits>();
    wallHits = &wall.AddComponent<ParticleHits>();
    // One step lets physics take in the colliders and the ghost's new layer before a particle
    // flies.
    Step();
  }
  GameObject &gun, &zone, &ghost, &wall;
  ParticleSystem* ps;
  ParticleHits *gunHits, *zoneHits, *ghostHits, *wallHits;
};

TEST_F(ParticlePhysicsTest, ParticlesStopAtTheFirstSolidColliderAndBothObjectsHearIt) {
  ps->Emit(3);
  // At 30 m/s the wall is reached after 0.19 s, well inside the 1 s lifetime, so an empty system
  // means hits, not expiry.
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(wallHits->hits, 3);
  EXPECT_EQ(wallHits->last.get(), &gun);
  EXPECT_EQ(gunHits->hits, 3);
  EXPECT_EQ(gunHits->last.get(), &wall);
  EXPECT_EQ(zoneHits->hits, 0) << "triggers are not surfaces";
  EXPECT_EQ(ghostHits->hits, 0) << "the ignore-raycast layer is not hit";
}

TEST_F(ParticlePhysicsTest, TheModuleDecidesWhetherParticlesCollideAndWhetherAnyoneHears) {
  struct Case {
    bool enabled, messages;
    int alive, heard;
  };
  for (const Case c : {Case{false, true, 2, 0}, Case{true, false, 0, 0}, Case{true, true, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", messages " << c.messages);
    wallHits->hits = 0;
    // The first case leaves two particles in flight at 0.4 s; uncleared, they would still be alive
    // at 0.8 s and spoil the next count.
    ps->Clear();
    ps->collision.enabled = c.enabled;
    ps->collision.sendCollisionMessages = c.messages;
    ps->Emit(2);
    StepSeconds(0.4);  // 12 m: past the wall
    EXPECT_EQ(ps->particleCount(), c.alive);
    EXPECT_EQ(wallHits->hits, c.heard);
  }
}

}  // namespace
}  // namespace dt::test
