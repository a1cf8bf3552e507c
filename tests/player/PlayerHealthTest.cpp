/*
 * Checks how the player takes damage, dies, cries out, heals and regenerates. The fixture builds
 * an inactive player over a floor, so that a test can still change fields or preferences before
 * Begin activates it and lets it settle. Hits go in through Damage or the message of that name;
 * results are read from hitpoints, the two audio sources, the log, the game status and the values
 * recorded from the health event. Death is carried out in a later frame, so those tests step once
 * after the hit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "player/PlayerTestSupport.h"
#include "player/playercontroller.h"
#include "support/SceneFixture.h"

namespace {

class PlayerHealthTest : public dt::test::SceneFixture {
 protected:
  void SetUp() override {
    player_test::Box(world, "floor", {0, -0.5f, 0}, {100, 1, 100});
    player = &world.CreateObject("playerController");
    // Kept inactive until Begin, because some fields are read at start, the hurt sounds among
    // them.
    player->SetActive(false);
    player->transform().SetPosition({2, 0, 3});
    player->AddComponent<dt::CharacterController>().center = {0, 1, 0};
    loop = &player->AddComponent<dt::AudioSource>();
    loop->playOnAwake = false;
    voice = &player->AddComponent<dt::AudioSource>();
    voice->playOnAwake = false;
    pc = &player->AddComponent<playercontroller>();
    pc->myAudioSource = loop;
    pc->myAudioSource2 = voice;
    hurtA = player_test::Sound("hurt_a", 0.3);
    hurtB = player_test::Sound("hurt_b", 0.3);
    pc->hurtsounds = {hurtA, hurtB};
    // A single body, at index 0, so a player set to character 3 finds none.
    pc->Deadplayer = {player_test::Prefab("deadbody")};
    pc->deathSound = player_test::Sound("death", 1.0);
    // Keeps the values in the order they were sent, so tests can compare the whole sequence.
    const PlayerHit record = [this](float val) { hits.push_back(val); };
    world.System<PlayerHealthChanged>().Add(nullptr, record);
  }
  void Begin() {
    player->SetActive(true);
    Step(5);
  }

  player_test::SavedState saved;
  // A reference that turns false once the object is destroyed, which is how the tests detect
  // death.
  dt::Ref<dt::GameObject> player;
  dt::AudioSource* loop = nullptr;
  dt::AudioSource* voice = nullptr;
  playercontroller* pc = nullptr;
  const dt::AudioClip* hurtA = nullptr;
  const dt::AudioClip* hurtB = nullptr;
  std::vector<float> hits;
};

struct DeathCase {
  float damage;
  bool dies;
};

class PlayerDeathTest : public PlayerHealthTest, public testing::WithParamInterface<DeathCase> {};

TEST_P(PlayerDeathTest, HealthAtOrBelowZeroKillsAndLosesTheLevel) {
  Begin();
  // Taken before the hit, as the player's object is gone by the time the body's place is compared.
  const dt::Vector3 at = player->transform().position();
  player->SendMessage("Damage", GetParam().damage);
  EXPECT_TRUE(player) << "death waits for the player's next frame";
  Step();
  if (!GetParam().dies) {
    EXPECT_TRUE(player);
    EXPECT_FALSE(GameManager::Of(world).GameStatus.has_value());
    return;
  }
  EXPECT_FALSE(player);
  EXPECT_EQ(GameManager::Of(world).GameStatus, "Loose");
  dt::GameObject* body = world.Find("deadbody");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->transform().position().y, at.y + 0.14f, 1e-4f);
  EXPECT_NEAR(body->transform().position().x, at.x, 1e-4f);
  // The death cry outlives the player's object.
  dt::GameObject* cry = world.Find("playerController sound");
  ASSERT_NE(cry, nullptr);
  EXPECT_TRUE(cry->GetComponent<dt::AudioSource>()->isPlaying());
}

// From 1000 points these leave 0, about -0.1 and about 0.1, so exactly zero counts as dead.
INSTANTIATE_TEST_SUITE_P(Player, PlayerDeathTest,
                         testing::Values(DeathCase{1000, true}, DeathCase{1000.1f, true},
                                         DeathCase{999.9f, false}));

TEST_F(PlayerHealthTest, MissingDeadBodyForTheCharacterIsReportedAndTheLevelStillEnds) {
  Preferences::Of(world).SetCurrentPlayer(3);
  Begin();
  pc->Damage(2000);
  Step();
  EXPECT_FALSE(player);
  EXPECT_EQ(GameManager::Of(world).GameStatus, "Loose");
  EXPECT_TRUE(log.ContainsError("playerController"));
  EXPECT_EQ(log.Count("Deadplayer has no body for character 3"), 1);
  EXPECT_EQ(world.Find("deadbody"), nullptr);
}

// A hit of 100 or more starts the timer, or sets a running one back to 0 without starting a second
// sequence. A hit of 99.9 does neither, though its points are still lost.
TEST_F(PlayerHealthTest, HeavyHitsStartTheHurtTimerOnceAndResetItsCount) {
  Begin();
  pc->Damage(99.9f);
  EXPECT_FALSE(pc->once);
  EXPECT_EQ(pc->RunningSequences(), 0);
  pc->Damage(100);
  EXPECT_TRUE(pc->once);
  EXPECT_EQ(pc->RunningSequences(), 1);
  StepSeconds(0.5);
  EXPECT_NEAR(pc->hurtDuration, 0.5f, 2 * kFrame);
  pc->Damage(99.9f);
  EXPECT_GT(pc->hurtDuration, 0.4f);
  pc->Damage(150);
  EXPECT_FLOAT_EQ(pc->hurtDuration, 0);
  EXPECT_EQ(pc->RunningSequences(), 1);
  StepSeconds(3);
  // The count ends at about 2.5 seconds, although 3 have passed since the last heavy hit.
  EXPECT_NEAR(pc->hurtDuration, 2.5f, 2 * kFrame);
  EXPECT_FLOAT_EQ(pc->hitpoints, 1000 - 99.9f - 100 - 99.9f - 150);
}

// With two clips, never repeating means strict alternation, beginning with hurtB. While the step
// loop plays, a hit chooses no clip and starts no timer even at 150, but the health still drops:
// 1000 - 30 - 150 = 820.
TEST_F(PlayerHealthTest, HurtSoundsNeverRepeatAndStaySilentWhileWalking) {
  Begin();
  std::vector<const dt::AudioClip*> played;
  for (int i = 0; i < 3; ++i) {
    pc->Damage(10);
    played.push_back(voice->clip);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_GE(voice->pitch, 0.9f);
    EXPECT_LE(voice->pitch, 1.0f);
  }
  EXPECT_EQ(played, (std::vector<const dt::AudioClip*>{hurtB, hurtA, hurtB}));

  voice->Stop();
  // Cleared so that a clip chosen by the next hit would show.
  voice->clip = nullptr;
  SetAxis("Vertical", 1);
  pc->walkloop = player_test::Sound("walk", 0.5);
  Step(10);
  ASSERT_TRUE(loop->isPlaying());
  pc->Damage(150);
  EXPECT_EQ(voice->clip, nullptr);
  EXPECT_FALSE(pc->once);
  EXPECT_FLOAT_EQ(pc->hitpoints, 1000 - 30 - 150);
}

TEST_F(PlayerHealthTest, TooFewHurtSoundsAreReportedOnceAndHitsStillCount) {
  // Replaced before Begin, because the count is checked when the player starts.
  pc->hurtsounds = {hurtA};
  Begin();
  EXPECT_EQ(log.Count("hurtsounds needs at least two clips, has 1"), 1) << "said at start";
  pc->Damage(10);
  pc->Damage(10);
  EXPECT_EQ(log.Count("hurtsounds needs at least two clips"), 1);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_FLOAT_EQ(pc->hitpoints, 980);
}

TEST_F(PlayerHealthTest, OnHitReportsHealthOverAHundredAndPickupsPassTheMaximum) {
  Begin();
  pc->Damage(250);
  player->SendMessage("AddHealth", 50);
  pc->AddHealth(500);
  // Health over 100 after each change: 750, 800 and 1300. Neither the pickup nor the frame after
  // it cuts the value back to the maximum.
  EXPECT_EQ(hits, (std::vector<float>{7.5f, 8.0f, 13.0f}));
  EXPECT_FLOAT_EQ(pc->hitpoints, 1300);
  Step();
  EXPECT_FLOAT_EQ(pc->hitpoints, 1300);
}

TEST_F(PlayerHealthTest, RegenerationStopsAtTheMaximum) {
  pc->testing = true;
  pc->hitpoints = 900;
  Begin();
  EXPECT_GT(pc->hitpoints, 900);
  StepSeconds(2);
  EXPECT_GE(pc->hitpoints, pc->maxhitpoints);
  // The last addition may carry health past the maximum by up to one frame's worth of regen.
  EXPECT_LT(pc->hitpoints, pc->maxhitpoints + pc->regen * kFrame + 1e-3f);
}

}  // namespace
