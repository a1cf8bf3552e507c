#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// Records every particle collision it hears and who it was with.
class HitCounter : public Component {
 public:
  void OnParticleCollision(GameObject& other) override {
    ++hits;
    last = &other;
    if (deactivateOnHit) gameObject().SetActive(false);
  }
  int hits = 0;
  Ref<GameObject> last;
  bool deactivateOnHit = false;
};

class ParticleSystemTest : public SceneFixture {
 protected:
  ParticleSystemTest() : emitter(Spawn("Gun")), wall(Spawn("Wall", {0, 0, 2})) {
    ps = &emitter.AddComponent<ParticleSystem>();
    ps->Stop(true);  // played on awake; the tests drive it
    ps->shapeAngle = 0;
    ps->startSpeed = 10;
    ps->startLifetime = 1;
    gunHits = &emitter.AddComponent<HitCounter>();
    wallHits = &wall.AddComponent<HitCounter>();
    // A wall across the z axis at z = 2.
    world.System<ParticleCollisions>().SetQuery(
        [this](const Vector3& from, const Vector3& to, GameObject** hit) {
          ++queries;
          if (from.z < 2 && to.z >= 2) {
            *hit = &wall;
            return true;
          }
          return false;
        });
  }

  GameObject& emitter;
  GameObject& wall;
  ParticleSystem* ps;
  HitCounter *gunHits, *wallHits;
  int queries = 0;
};

TEST_F(ParticleSystemTest, EmittedParticlesFlyForwardAndDieAfterTheirLifetime) {
  ps->startSpeed = 1;
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isPlaying());  // emitting by hand does not start the system
  StepSeconds(0.5);
  ASSERT_EQ(ps->particleCount(), 5);
  for (const Particle& p : ps->particles()) EXPECT_NEAR(p.position.z, 0.5f, 1e-3f);
  StepSeconds(0.6);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->maxParticles = 3;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleSystemTest, PlayEmitsAtTheRateForItsDurationThenStops) {
  ps->loop = false;
  ps->duration = 1;
  ps->emissionRate = 20;
  ps->startLifetime = 0.25f;
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  StepSeconds(0.5);
  EXPECT_NEAR(ps->particleCount(), 5, 1);  // 0.25 s of particles at 20 per second
  EXPECT_TRUE(ps->isEmitting());
  ps->Pause();
  const int frozen = ps->particleCount();
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), frozen);
  ps->Play();
  StepSeconds(0.8);  // to 1.3 s: emission ended at 1 s, the last particles at 1.25 s
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDown) {
  ps->startSpeed = 0;
  ps->startLifetime = 5;
  ps->gravityModifier = 1;
  ps->Emit(1);
  StepSeconds(1.0);
  EXPECT_NEAR(ps->particles()[0].position.y, -4.9f, 0.15f);
}

TEST_F(ParticleSystemTest, EachParticleHitReachesBothObjectsOnce) {
  ps->collision.enabled = true;
  ps->collision.sendCollisionMessages = true;
  ps->Emit(3);
  StepSeconds(0.5);
  EXPECT_EQ(wallHits->hits, 3);
  EXPECT_EQ(wallHits->last.get(), &emitter);
  EXPECT_EQ(gunHits->hits, 3);
  EXPECT_EQ(gunHits->last.get(), &wall);
  EXPECT_EQ(ps->particleCount(), 0);  // a particle dies on its hit
  StepSeconds(0.5);
  EXPECT_EQ(wallHits->hits, 3);
}

TEST_F(ParticleSystemTest, CollisionSwitches) {
  ps->collision.enabled = true;  // messages off: particles still stop at the wall
  ps->Emit(2);
  StepSeconds(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(wallHits->hits, 0);

  ps->collision.enabled = false;
  queries = 0;
  ps->Emit(2);
  StepSeconds(0.5);
  EXPECT_EQ(queries, 0);
  EXPECT_EQ(ps->particleCount(), 2);  // flew through
}

TEST_F(ParticleSystemTest, ReceiverDeactivatingTheEmitterMidDeliveryIsSafe) {
  ps->collision.enabled = true;
  ps->collision.sendCollisionMessages = true;
  gunHits->deactivateOnHit = true;
  ps->Emit(3);
  StepSeconds(0.5);
  EXPECT_EQ(gunHits->hits, 1);   // its object went inactive after the first
  EXPECT_EQ(wallHits->hits, 3);  // the wall still hears every particle
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeRestartsWithTheObject) {
  ps->playOnAwake = true;
  ps->emissionRate = 30;
  emitter.SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  emitter.SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  StepSeconds(0.1);
  EXPECT_GT(ps->particleCount(), 0);
  emitter.SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace dt::test
