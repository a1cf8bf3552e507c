// What a player sees and hears of a gunman's shot: a puff of smoke at the muzzle from the
// pool, and the gunshot, at once or after the scene's delay.
#include "ai/AiTestSupport.h"
#include "ai/GunTurret.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

using ai_test::AiFixture;

namespace {

class GunTurretEffectsTest : public AiFixture {
 protected:
  GunTurret& Gun() {
    dt::GameObject& player = Player({0, 0, 10});
    dt::GameObject& g = Gunman("gunman_stationary", player);
    TerrorBehaviour1& tb = *g.GetComponent<TerrorBehaviour1>();
    tb.SetEnabled(false);
    tb.isfire = true;
    return *g.GetComponentInChildren<GunTurret>();
  }
  static dt::AudioSource& AudioOf(GunTurret& gun) {
    return *gun.gameObject().GetComponent<dt::AudioSource>();
  }
  // Smoke puffs out in the world now, by the name of the template's root.
  int Puffs() {
    int n = 0;
    for (dt::ParticleSystem* p : world.FindObjectsOfType<dt::ParticleSystem>())
      if (p->gameObject().name() == "GunSmoke" && p->gameObject().activeInHierarchy()) ++n;
    return n;
  }
};

TEST_F(GunTurretEffectsTest, EachShotPuffsSmokeFromThePoolAtTheMuzzle) {
  GunTurret& gun = Gun();
  ASSERT_NE(gun.smoke, nullptr) << "the gunman's template gives his gun smoke";
  for (int i = 0; i < 30 && gun.shotsFired() == 0; ++i) Step();
  ASSERT_EQ(gun.shotsFired(), 1);
  EXPECT_EQ(Puffs(), 1);
  dt::ParticleSystem* puff = nullptr;
  for (dt::ParticleSystem* p : world.FindObjectsOfType<dt::ParticleSystem>())
    if (p->gameObject().name() == "GunSmoke") puff = p;
  ASSERT_NE(puff, nullptr);
  EXPECT_TRUE(puff->isPlaying()) << "a pooled puff plays each time it is taken";
  const dt::Vector3 muzzle = gun.transform().position();
  EXPECT_LT((puff->transform().position() - muzzle).magnitude(), 2.0f) << "at the gun";
  // The pool takes the puff back when it has drifted away, and reuses it.
  StepSeconds(5);
  EXPECT_GT(gun.shotsFired(), 3);
  EXPECT_LE(Puffs(), 2) << "puffs go back to the pool";
}

TEST_F(GunTurretEffectsTest, GunshotSoundsAtOnceOrAfterItsDelay) {
  const struct {
    float delay;
    double heardBy;  // seconds after the shot
  } cases[] = {{0, 0}, {0.25f, 0.25}};
  for (const auto& c : cases) {
    GunTurret& gun = Gun();
    gun.fireSoundDelay = c.delay;
    dt::AudioSource& audio = AudioOf(gun);
    for (int i = 0; i < 30 && gun.shotsFired() == 0; ++i) Step();
    ASSERT_EQ(gun.shotsFired(), 1);
    EXPECT_EQ(audio.clip, gun.fireSound);
    if (c.delay > 0) {
      EXPECT_FALSE(audio.isPlaying()) << "held back by the delay";
      StepSeconds(c.heardBy - 0.05);
      EXPECT_FALSE(audio.isPlaying()) << c.delay;
      StepSeconds(0.1);
    }
    EXPECT_TRUE(audio.isPlaying()) << "delay " << c.delay;
    world.UnloadScene();
  }
}

}  // namespace
