/*
 * Plays out grenades, rockets, blasts, cartridge cases, throws and pickups in a stepped scene and
 * judges them by what they leave: live objects counted by name, velocities, health and recorded
 * messages. Templates are registered first and refer to each other by asset name. A test then
 * instantiates one and advances time to just before and just after the moment that matters.
 * Throwing and pickup tests use the weapon rig, which stays inactive until Begin() wakes the
 * player.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/kits/Health.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/AmmoPickup.h"
#include "player/PlayerTestSupport.h"
#include "player/WeaponFixture.h"
#include "player/explosionForce.h"
#include "player/grenade.h"
#include "player/grenadepickup.h"
#include "player/pushbodies.h"
#include "player/rocket.h"
#include "player/shell.h"
#include "player/throwgrenade.h"
#include "support/SceneFixture.h"

namespace {

using player_test::Box;
using player_test::Prefab;

// Counts live objects called `name`.
int Alive(const dt::World& world, const std::string& name) {
  // Destroyed objects can still be in the list, so the flag is tested along with the name.
  int n = 0;
  for (const auto& o : world.objects()) n += !o->destroyed() && o->name() == name ? 1 : 0;
  return n;
}

// A blast template: the explosion component only (no effect, no sound needed here).
const dt::Template* Blast(float radius = 5, float damage = 150) {
  return Prefab("blast", {{{"type", "explosionForce"},
                           {"fields", {{"radius", radius}, {"damage", damage}, {"power", 200}}}}});
}

// Registers the blast template and gives its asset name.
std::string BlastName() {
  // Called for its registration alone, and the pointer is dropped. The string must match the name
  // under which Prefab files "blast", or the explosion fields that refer to it would not find the
  // template.
  Blast();
  return "templates/test_player_blast";
}

class ProjectileTest : public dt::test::SceneFixture {
 protected:
  ProjectileTest() { Box(world, "floor", {0, -0.5f, 0}, {100, 1, 100}); }

  // A loose ball with a rigid body, built inactive so its shape is set first.
  dt::Rigidbody& Ball(const std::string& name, const dt::Vector3& at) {
    dt::GameObject& go = Spawn(name, at);
    go.SetActive(false);
    go.AddComponent<dt::SphereCollider>().radius = 0.3f;
    dt::Rigidbody& body = go.AddComponent<dt::Rigidbody>();
    go.SetActive(true);
    return body;
  }
};

// Records what a blast sends to a character. Describe ties message names to handlers, and
// "HasPlayerFiredGrenade" goes to Fired under another name. A message carrying false leaves
// fromPlayer unchanged.
struct DamageListener : dt::Behaviour {
  float taken = 0;
  int fromPlayer = 0;
  void Damage(float d) { taken += d; }
  void Fired(bool byPlayer) { fromPlayer += byPlayer ? 1 : 0; }
  static void Describe(dt::Meta<DamageListener>& m) {
    m.message("Damage", &DamageListener::Damage);
    m.message("HasPlayerFiredGrenade", &DamageListener::Fired);
  }
};

TEST_F(ProjectileTest, AGrenadeBlowsUpWhenItsFuseEndsWhateverItHits) {
  const dt::Template* g = Prefab(
      "grenade", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.05}}}},
                  {{"type", "Rigidbody"}},
                  {{"type", "grenade"}, {"fields", {{"explosion", {{"asset", BlastName()}}}}}}});
  world.Instantiate(*g, {0, 2, 0}, dt::Quaternion::identity());
  // The fuse is bracketed: at 1.9 s the grenade is still whole, and at 1.9 + 0.15 = 2.05 s the
  // blast has taken its place.
  StepSeconds(1.9);  // it lands and bounces meanwhile
  EXPECT_EQ(Alive(world, "blast"), 0);
  EXPECT_EQ(Alive(world, "grenade"), 1);
  StepSeconds(0.15);
  EXPECT_EQ(Alive(world, "grenade"), 0);
  ASSERT_EQ(Alive(world, "blast"), 1);
  EXPECT_TRUE(world.Find("blast")->GetComponent<explosionForce>()->isPlayerFired);
  // The collider's radius is 0.05, so a grenade lying on the floor has its centre at y = 0.05.
  EXPECT_NEAR(world.Find("blast")->transform().position().y, 0.05f, 0.1f);
}

TEST_F(ProjectileTest, ARocketBlowsUpAtItsFirstContactOrGoesQuietlyAfterItsLifetime) {
  const dt::Template* r = Prefab(
      "rocket", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.1}}}},
                 {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                 {{"type", "rocket"}, {"fields", {{"explosion", {{"asset", BlastName()}}}}}}});
  // Up into the open sky: nothing to meet.
  world.Instantiate(*r, {0, 2, 0}, dt::Quaternion::Euler({-90, 0, 0}));
  // Present at 4.9 s and gone at 5.1 s, with no blast: running out of time ends a rocket
  // differently from a contact.
  StepSeconds(4.9);
  EXPECT_EQ(Alive(world, "rocket"), 1);
  StepSeconds(0.2);
  EXPECT_EQ(Alive(world, "rocket"), 0);
  EXPECT_EQ(Alive(world, "blast"), 0);

  // Thick enough that a fast rocket cannot step through it.
  Box(world, "wall", {0, 2, 22}, {10, 4, 4});
  // The identity rotation faces +z, towards the wall, whose near face is at 22 - 4 / 2 = 20.
  world.Instantiate(*r, {0, 2, 0}, dt::Quaternion::identity());
  StepSeconds(2);
  EXPECT_EQ(Alive(world, "rocket"), 0);
  ASSERT_EQ(Alive(world, "blast"), 1);
  EXPECT_NEAR(world.Find("blast")->transform().position().z, 20, 1.5f);
  EXPECT_FALSE(world.Find("blast")->GetComponent<explosionForce>()->isPlayerFired);
}

TEST_F(ProjectileTest, TheBlastHurtsWhatIsInItsRadiusAndPushesNearBodiesHarder) {
  // A character of two colliders close by, another out of reach, and two loose balls.
  dt::GameObject& enemy = Spawn("enemy", {2, 1, 0});
  dt::Health& health = enemy.AddComponent<dt::Health>();
  health.maxHealth = health.currentHealth = 1000;
  DamageListener& near = enemy.AddComponent<DamageListener>();
  // The final true keeps the world position when the parent changes, so the box stays at x = 2.
  Box(world, "body", {2, 1, 0}, {0.5f, 1, 0.5f}).transform().SetParent(&enemy.transform(), true);
  Box(world, "head", {2, 1.8f, 0}, {0.3f, 0.3f, 0.3f})
      .transform()
      .SetParent(&enemy.transform(), true);
  dt::GameObject& far = Spawn("far", {8, 1, 0});
  DamageListener& farListener = far.AddComponent<DamageListener>();
  Box(world, "farBody", {8, 1, 0}, {0.5f, 1, 0.5f}).transform().SetParent(&far.transform(), true);
  // Both balls are within the radius of 5, about 1.5 and 4 units from the blast, so both move and
  // distance makes the difference in speed.
  dt::Rigidbody& close = Ball("close", {0, 0.3f, 1.5f});
  dt::Rigidbody& distant = Ball("distant", {0, 0.3f, -4});
  Step();

  world.Instantiate(*Blast(), {0, 0.5f, 0}, dt::Quaternion::identity());
  Step(3);
  // Two colliders were hit, yet health falls by 150 to 850, while the message handler adds up 2 *
  // 150 = 300.
  EXPECT_FLOAT_EQ(health.currentHealth, 1000 - 150) << "once per character";
  EXPECT_FLOAT_EQ(near.taken, 2 * 150) << "the message goes once per collider";
  EXPECT_EQ(near.fromPlayer, 0);
  EXPECT_FLOAT_EQ(farListener.taken, 0);
  EXPECT_GT(close.velocity().magnitude(), distant.velocity().magnitude());
  EXPECT_GT(distant.velocity().magnitude(), 0);
  EXPECT_GT(close.velocity().z, 0) << "away from the blast";
}

TEST_F(ProjectileTest, ACaseClinksOncePerLandingNotOverItsOwnSound) {
  dt::GameObject& go = Spawn("case", {0, 0.5f, 0});
  go.SetActive(false);
  go.AddComponent<dt::SphereCollider>().radius = 0.02f;
  go.AddComponent<dt::Rigidbody>();
  dt::AudioSource& audio = go.AddComponent<dt::AudioSource>();
  audio.playOnAwake = false;
  shell& s = go.AddComponent<shell>();
  s.myAudioSource = &audio;
  // At 5 s the clip outlasts the test, so it cannot end by itself between the two landings.
  s.shellsounds = {player_test::Sound("clink", 5.0)};
  s.desiredmask = 1 << 3;
  go.SetActive(true);
  StepSeconds(0.5);
  ASSERT_TRUE(audio.isPlaying());
  EXPECT_EQ(go.layer(), 3);
  const float into = audio.time();
  // Dropped again while the long clink still sounds: no restart.
  go.GetComponent<dt::Rigidbody>()->SetVelocity({0, 3, 0});
  StepSeconds(1);
  // A restart would have put the playback time back to zero; playing on adds about 1 s, with 0.1
  // left as slack.
  EXPECT_GT(audio.time(), into + 0.9f);
  StepSeconds(1);
  EXPECT_EQ(Alive(world, "case"), 0) << "gone after its 2 s";
}

TEST_F(ProjectileTest, PushesBodiesMetSidewaysButNotFromAbove) {
  // The slope of the move decides: a y of -0.2 still pushes and -1 does not, so the limit lies
  // between them.
  struct Case {
    dt::Vector3 move;
    bool pushed;
  };
  for (const Case c :
       {Case{{1, 0, 0}, true}, Case{{0.7f, -0.2f, 0.7f}, true}, Case{{0, -1, 0}, false}}) {
    dt::GameObject& crate = Spawn("crate");
    crate.SetActive(false);
    crate.AddComponent<dt::SphereCollider>();
    dt::Rigidbody& body = crate.AddComponent<dt::Rigidbody>();
    body.useGravity = false;
    crate.SetActive(true);
    // The hit is made by hand and the handler called directly, so no controller has to walk into
    // the crate and no step runs before the velocity is read.
    dt::ControllerColliderHit hit;
    hit.rigidbody = &body;
    hit.moveDirection = c.move;
    pushbodies& push = Spawn("player").AddComponent<pushbodies>();
    push.OnControllerColliderHit(hit);
    EXPECT_EQ(body.velocity().sqrMagnitude() > 0, c.pushed) << c.move.y;
    if (c.pushed) {
      EXPECT_FLOAT_EQ(body.velocity().x, c.move.x * 2);
    }
  }
}

class ThrowTest : public player_test::WeaponFixture {
 protected:
  // Runs after the rig's constructor and before Begin(), so the thrower is complete when the
  // player wakes. As a child of weapon 0 it is active only while that weapon is.
  ThrowTest() {
    thrower = &world.CreateObject("thrower", &Weapon(0).transform());
    thrower->transform().SetLocalPosition({0, 0, 0.5f});
    thrower->AddComponent<dt::Animation>();
    t = &thrower->AddComponent<throwgrenade>();
    t->ejectdelay = 0.3f;
    t->projectile =
        Prefab("thrown", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.05}}}},
                          {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}});
    t->myAudioSource = Source(*thrower, "throwAudio");
    t->throwSound = player_test::Sound("throw", 0.3);
  }
  dt::GameObject* thrower = nullptr;
  throwgrenade* t = nullptr;
};

TEST_F(ThrowTest, AThrowTakesAGrenadeAndReleasesItForwardsAndUp) {
  Begin();
  ws->grenade = 1;
  t->throwstuff();
  EXPECT_EQ(ws->grenade, 0);
  EXPECT_TRUE(t->myAudioSource->isPlaying());
  // The inventory drops at once, but the release waits for the 0.3 s delay: nothing is out at 0.25
  // s, and the grenade is at 0.45 s.
  StepSeconds(0.25);
  EXPECT_EQ(Alive(world, "thrown"), 0);
  StepSeconds(0.2);
  ASSERT_EQ(Alive(world, "thrown"), 1);
  const dt::Rigidbody& body = *world.Find("thrown")->GetComponent<dt::Rigidbody>();
  const dt::Vector3 ahead = thrower->transform().forward();
  EXPECT_GT(dt::Vector3::Dot(body.velocity(), ahead), 0);
  EXPECT_GT(body.velocity().y, 0);

  // None left: no sound, no grenade, and the count stays at 0.
  t->myAudioSource->Stop();
  t->throwstuff();
  // Longer than the delay, so a release that had been scheduled would show up in the count.
  StepSeconds(0.5);
  EXPECT_EQ(ws->grenade, 0);
  EXPECT_EQ(Alive(world, "thrown"), 1);
  EXPECT_FALSE(t->myAudioSource->isPlaying());
}

class PickupTest : public player_test::WeaponFixture {
 protected:
  player_test::SavedState saved;
  // A pickup trigger with `T` on it, 3 units ahead.
  template <class T>
  T& Pickup(const std::string& name) {
    dt::GameObject& go = Spawn(name, {0, 1, 3});
    go.SetActive(false);
    dt::SphereCollider& c = go.AddComponent<dt::SphereCollider>();
    c.isTrigger = true;
    c.radius = 0.5f;
    T& p = go.AddComponent<T>();
    go.SetActive(true);
    return p;
  }
  // Walks the player through the pickups and back.
  void WalkOver() {
    // The axis is put back to 0 afterwards, or the player would walk on. The time must be enough
    // to reach z = 3.
    SetAxis("Vertical", 1);
    StepSeconds(1.5);
    SetAxis("Vertical", 0);
    Step();
  }
};

TEST_F(PickupTest, ThePlayerTakesGrenadesAndRoundsOthersLeaveThem) {
  ws->ammoKeys = {"Pistol"};
  Begin();
  Pickup<grenadepickup>("grenades");
  AmmoPickup& ammo = Pickup<AmmoPickup>("rounds");
  ammo.rounds = 30;
  // A passer-by leaves them.
  dt::GameObject& other = Spawn("passer", {0, 0, 3});
  other.SetActive(false);
  // It has a controller like the player's and stands on the pickups from the start, but is given
  // no "Player" tag.
  other.AddComponent<dt::CharacterController>().center = {0, 1, 0};
  other.SetActive(true);
  Step(5);
  EXPECT_EQ(Alive(world, "grenades"), 1);
  other.SetActive(false);

  const int reserve = Shooter(0).ammo;
  WalkOver();
  EXPECT_EQ(ws->grenade, 1);
  EXPECT_EQ(Alive(world, "grenades"), 0);
  EXPECT_EQ(Alive(world, "rounds"), 0);
  EXPECT_EQ(Shooter(0).ammo, reserve + 30);
  EXPECT_EQ(ws->WeaponsAmmo[0], reserve + 30);
  // The store keeps magazine and reserve as one number, while WeaponsAmmo has the reserve alone.
  // The default of -1 makes a missing entry fail.
  EXPECT_EQ(dt::SettingsStore::Instance().GetInt("PistolBullets", -1),
            Shooter(0).currentammo + reserve + 30);
}

}  // namespace
