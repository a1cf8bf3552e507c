/*
 * Checks damage, shield, healing and death of a Health component on one target object. SetUp
 * leaves the target inactive, so a test can set fields before it activates the object. Damage is
 * observed through the onDamaged callback and the health fields, and death through a sibling
 * component that receives the OnDeath message.
 */
#include <gtest/gtest.h>

#include "platform/kits/Health.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

struct DeathListener : Behaviour {
  int deaths = 0;
  void OnDeath() { ++deaths; }
  static void Describe(Meta<DeathListener>& m) { m.message("OnDeath", &DeathListener::OnDeath); }
};

class HealthTest : public SceneFixture {
 protected:
  void SetUp() override {
    target = &Spawn("target");
    target->SetActive(false);
    health = &target->AddComponent<Health>();
    listener = &target->AddComponent<DeathListener>();
  }
  GameObject* target = nullptr;
  Health* health = nullptr;
  DeathListener* listener = nullptr;
};

TEST_F(HealthTest, DamageStopsAtZeroAndDeathIsAnnouncedOnce) {
  target->SetActive(true);
  int hits = 0;
  GameObject* seenAttacker = nullptr;
  health->onDamaged.Add(nullptr, [&](const DamageInfo& d) {
    ++hits;
    seenAttacker = d.attacker;
  });
  GameObject& shooter = Spawn("shooter");
  health->Damage(60, {}, {}, 0, &shooter);
  // 100 - 60 = 40; the next 60 ends at 0, not at -20.
  EXPECT_FLOAT_EQ(health->currentHealth, 40);
  EXPECT_EQ(seenAttacker, &shooter);
  health->Damage(60, {}, {}, 0, nullptr);
  EXPECT_FLOAT_EQ(health->currentHealth, 0);
  EXPECT_TRUE(health->isDead());
  health->Damage(60, {}, {}, 0, nullptr);
  EXPECT_EQ(hits, 2) << "the dead take no more hits";
  EXPECT_EQ(listener->deaths, 1);
  health->Heal(50);
  EXPECT_FLOAT_EQ(health->currentHealth, 0) << "the dead stay dead";
}

TEST_F(HealthTest, ShieldAbsorbsFirstAndInvincibilityIgnoresHits) {
  health->maxShield = 30;
  target->SetActive(true);
  health->Damage(50, {}, {}, 0, nullptr);
  EXPECT_FLOAT_EQ(health->currentShield, 0);
  // The shield takes 30 of the 50, and the remaining 20 come off 100 health.
  EXPECT_FLOAT_EQ(health->currentHealth, 80);
  health->Heal(500);
  EXPECT_FLOAT_EQ(health->currentHealth, 100) << "healing stops at the maximum";
  health->invincible = true;
  health->Damage(500, {}, {}, 0, nullptr);
  EXPECT_FLOAT_EQ(health->currentHealth, 100);
}

TEST_F(HealthTest, DeactivateOnDeathWaitsItsDelay) {
  health->deactivateOnDeath = true;
  health->deactivateDelay = 0.5f;
  target->SetActive(true);
  health->Damage(100, {}, {}, 0, nullptr);
  StepSeconds(0.4);
  // At 0.4 s the 0.5 s delay is still running; the next 0.2 s carry it past the end, to about 0.6
  // s.
  EXPECT_TRUE(target->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(target->activeSelf());
}

}  // namespace
}  // namespace dt::test
