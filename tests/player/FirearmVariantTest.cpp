/*
 * Tests what five weapon variants do differently from a plain firearm: barrels that must spin up,
 * two guns taking turns, a visible ammunition belt, shells loaded singly and a launched rocket.
 * Each fixture builds on BasicWeaponFixture for its weapon type and adds the extra objects, clips
 * and sounds in its constructor, so they are in place before a test calls Begin. The tests then
 * press buttons, step time and read the weapon from First(), along with what its animation, audio
 * and scene objects show. Most waits are sums of clip lengths plus a small margin, so changing a
 * clip's length shifts the moments being checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Time.h"
#include "player/RPG.h"
#include "player/WeaponFixture.h"
#include "player/akimboShooter.h"
#include "player/machinegun.h"
#include "player/minigun.h"
#include "player/shotgun.h"

namespace {

using player_test::BasicWeaponFixture;
using player_test::Clip;
using player_test::Prefab;
using player_test::Sound;

class MinigunTest : public BasicWeaponFixture<minigun> {
 protected:
  MinigunTest() {
    minigun& m = First();
    m.servoAudioSource = Source(Weapon(0), "servo");
    m.servosound = Sound("snd_servo", 0.5);
    m.barrels = &world.CreateObject("barrels", &Weapon(0).transform());
    // A large magazine keeps a reload from interrupting the seconds of held fire.
    m.currentammo = 200;
  }
  // Shots over `seconds`, counted by the magazine.
  int ShotsOver(double seconds) {
    int shots = 0;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      const int before = First().currentammo;
      Step();
      // At most one shot is counted per frame, and a refill is not counted.
      shots += First().currentammo < before ? 1 : 0;
    }
    return shots;
  }
};

TEST_F(MinigunTest, FiresOnlyOnceTheBarrelsSpinFastAndFallsSilentWhenTheyRunDown) {
  minigun& m = First();
  Begin();
  EXPECT_FALSE(m.servoAudioSource->isPlaying());
  Hold("Fire1");
  // Towards 600 by 2 x frame time a frame: 500 is reached after about 0.9 s.
  EXPECT_EQ(ShotsOver(0.8), 0);
  // By the rule above, the speed after 0.8 s is about 600 x (1 - e^-1.6) = 479, just short of 500.
  // The next second takes it past the limit, and shots begin.
  EXPECT_LT(m.barrelsrotatespeed, minigun::kFiringSpeed);
  EXPECT_TRUE(m.servoAudioSource->isPlaying());
  EXPECT_EQ(m.weaponnextfield, m.weaponaimFOV) << "fire held is the aim pose";
  EXPECT_GT(ShotsOver(1.0), 2);
  EXPECT_GE(m.barrelsrotatespeed, minigun::kFiringSpeed);
  EXPECT_NE(m.barrels->transform().localRotation(), dt::Quaternion::identity());

  Release("Fire1");
  EXPECT_EQ(ShotsOver(1.0), 0);
  // The servo sound outlasts the shooting: it follows the speed of the barrels, not the button,
  // and stops once they are slower than kServoSpeed.
  EXPECT_TRUE(m.servoAudioSource->isPlaying());
  StepSeconds(4);
  EXPECT_LT(m.barrelsrotatespeed, minigun::kServoSpeed);
  EXPECT_FALSE(m.servoAudioSource->isPlaying());
}

TEST_F(MinigunTest, RunningStopsTheBarrels) {
  minigun& m = First();
  Begin();
  Hold("Fire1");
  StepSeconds(1.5);
  Hold("Fire2");
  SetAxis("Vertical", 1);
  Step(10);
  ASSERT_TRUE(pc->running);
  // After 1.5 s of spinning up the speed is near 570, so a value under 450 shows a real slowdown.
  // Fire1 is still held, which leaves running as the cause.
  EXPECT_LT(m.barrelsrotatespeed, 600 * 0.75f);
  EXPECT_EQ(m.wantedspeed, 0);
  EXPECT_FALSE(m.canfire);
  EXPECT_FALSE(m.canfire2);
}

class AkimboTest : public BasicWeaponFixture<akimboShooter> {
 protected:
  AkimboTest() {
    akimboShooter& a = First();
    // Both guns are built by one loop, so the number in each name matches the field: gun 1 gets
    // muzzle_1 and the clip fire_1.
    for (int gun = 1; gun <= 2; ++gun) {
      const std::string n = std::to_string(gun);
      dt::GameObject& muzzleN = world.CreateObject("muzzle_" + n, &Weapon(0).transform());
      muzzleN.SetActive(false);
      (gun == 1 ? a.muzzle1 : a.muzzle2) = &muzzleN;
      (gun == 1 ? a.fireAudioSource1 : a.fireAudioSource2) = Source(Weapon(0), "fire_" + n);
      (gun == 1 ? a.fireAnim1 : a.fireAnim2) = Clip("fire_" + n, kFire);
    }
    a.fireSound = Sound("snd_akimbo", 0.1);
  }
};

TEST_F(AkimboTest, ShotsAlternateStrictlyBetweenTheTwoGuns) {
  akimboShooter& a = First();
  Begin();
  const raycastfire& rf = *a.weaponfirer;
  const dt::Animation& anim = *Weapon(0).GetComponent<dt::Animation>();
  for (int shot = 0; shot < 4; ++shot) {
    SCOPED_TRACE(shot);
    // Shots 0 and 2 belong to the first gun, 1 and 3 to the second.
    const bool second = shot % 2 == 1;
    Press("Fire1");
    Step();
    EXPECT_EQ(rf.currentmuzzle.get(), (second ? a.muzzle2 : a.muzzle1).get());
    EXPECT_TRUE((second ? a.muzzle2 : a.muzzle1)->activeSelf());
    EXPECT_TRUE(anim.IsPlaying(second ? "fire_2" : "fire_1"));
    EXPECT_TRUE((second ? a.fireAudioSource2 : a.fireAudioSource1)->isPlaying());
    // The flag has already flipped by the time the shot is seen: true after the first gun fires,
    // false after the second.
    EXPECT_EQ(a.fireleft, !second);
    // However long the pause between presses.
    StepSeconds(kFire + 0.1 * shot);
  }
}

class MachinegunTest : public BasicWeaponFixture<machinegun> {
 protected:
  MachinegunTest() {
    machinegun& g = First();
    // The belt rounds are eight separate fields; an array of pointers to them lets the loop fill
    // them in order, bullet1 with round1 and so on.
    dt::Ref<dt::GameObject>* belt[] = {&g.bullet1, &g.bullet2, &g.bullet3, &g.bullet4,
                                       &g.bullet5, &g.bullet6, &g.bullet7, &g.bullet8};
    for (int i = 0; i < machinegun::kBelt; ++i)
      *belt[i] = &world.CreateObject("round" + std::to_string(i + 1), &Weapon(0).transform());
    g.reload2Anim = Clip("reload2", kReload * 0.6);
    g.reload2Sound = Sound("snd_reload2", 0.3);
  }
  // Belt rounds shown, as a string of 1 (shown) and 0 (hidden) from round 1.
  std::string Belt() {
    // Relies on Find passing over inactive objects: a hidden round still exists but is not found,
    // and so gives 0.
    std::string out;
    for (int i = 1; i <= machinegun::kBelt; ++i)
      out += world.Find("round" + std::to_string(i)) ? '1' : '0';
    return out;
  }
};

TEST_F(MachinegunTest, TheBeltShowsTheLastRoundsAndTheNextShotTakesOne) {
  machinegun& g = First();
  Begin();
  EXPECT_EQ(Belt(), "11111111");
  g.currentammo = 3;
  Step();
  // One more round is shown than the magazine holds: 3 loaded shows four, and nextbullet is the
  // fourth. Firing hides that one, leaving 2 loaded and three shown.
  EXPECT_EQ(Belt(), "11110000");
  EXPECT_EQ(g.nextbullet.get(), g.bullet4.get());
  Press("Fire1");
  Step();
  EXPECT_EQ(g.currentammo, 2);
  EXPECT_EQ(Belt(), "11100000");
  g.currentammo = 0;
  // The reserve is emptied too, so no reload can refill the belt. With nothing left the extra
  // round is hidden as well, though nextbullet still points at the first.
  g.ammo = 0;
  Step();
  EXPECT_EQ(Belt(), "00000000");
  EXPECT_EQ(g.nextbullet.get(), g.bullet1.get());
}

TEST_F(MachinegunTest, AShortBeltOrReserveTakesTheQuickReloadAndRoundsMoveEarly) {
  struct Case {
    int magazine, reserve;
    const char* clip;
  };
  Begin();
  // A magazine of 3 or a reserve of 4 is enough to pick the quick clip; 7 or 10 loaded with plenty
  // in reserve takes the normal one.
  for (const Case c : {Case{3, 100, "reload2"}, Case{10, 100, "reload"}, Case{10, 4, "reload2"},
                       Case{7, 100, "reload"}}) {
    SCOPED_TRACE(c.magazine);
    machinegun& g = First();
    StepSeconds(kReload + 0.1);  // any earlier reload is over
    g.currentammo = c.magazine;
    g.ammo = c.reserve;
    Press("Reload");
    Step(2);
    ASSERT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying(c.clip));
    const float length = std::string(c.clip) == "reload" ? kReload : kReload * 0.6f;
    // The rounds must have moved by about 35% of the clip, while the reload is still running. The
    // remaining 65% then completes it, with the 0.03 s as margin.
    StepSeconds(length * 0.35 + 0.03);
    // The old rounds are dropped here too, so a reserve of 4 gives a magazine of 4 whatever was
    // loaded.
    EXPECT_EQ(g.currentammo, std::min(g.clipSize, c.reserve));
    EXPECT_TRUE(g.isreloading);
    StepSeconds(length * 0.65);
    EXPECT_FALSE(g.isreloading);
  }
}

class ShotgunTest : public BasicWeaponFixture<shotgun> {
 protected:
  ShotgunTest() {
    shotgun& s = First();
    s.currentammo = 8;
    s.ammo = 10;
    s.projectilecount = 8;
    s.pumpAnim = Clip("pump", 0.3);
    s.toreloadAnim = Clip("toreload", 0.2);
    s.reloadonceAnim = Clip("reloadonce", 0.5);
    s.reloadlastAnim = Clip("reloadlast", 0.3);
    s.handshell = &world.CreateObject("handshell", &Weapon(0).transform());
    s.handshell->SetActive(false);
    s.shell = Prefab("case");
    s.shellPos = &world.CreateObject("casePort", &Weapon(0).transform());
  }
  int Cases() {
    int n = 0;
    // Ejected cases carry their prefab's name. Objects already destroyed but still listed are left
    // out.
    for (const auto& o : world.objects()) n += !o->destroyed() && o->name() == "case" ? 1 : 0;
    return n;
  }
};

TEST_F(ShotgunTest, AShotPumpsAndEjectsItsCaseButTheLastShellDoesNot) {
  shotgun& s = First();
  Begin();
  EXPECT_EQ(s.weaponfirer->projectilecount, 8);
  const dt::Animation& anim = *Weapon(0).GetComponent<dt::Animation>();
  Press("Fire1");
  Step();
  EXPECT_EQ(s.currentammo, 7);
  EXPECT_TRUE(anim.IsPlaying("fire"));
  StepSeconds(kFire + 0.02);
  EXPECT_TRUE(anim.IsPlaying("pump"));
  Hold("Fire1");
  // With the 0.02 s before it this comes to 0.27 s, inside the 0.3 s pump clip, so the held button
  // is tested while the pump still blocks fire.
  StepSeconds(0.25);
  EXPECT_EQ(s.currentammo, 7) << "no shot while the pump runs";
  EXPECT_EQ(Cases(), 1);
  Release("Fire1");
  StepSeconds(0.3);

  // This is the very last shell, with no reserve behind it: there is no pump, and the case count
  // stays at the 1 from the earlier shot.
  s.currentammo = 1;
  s.ammo = 0;
  Press("Fire1");
  Step();
  StepSeconds(kFire + 0.05);
  EXPECT_FALSE(anim.IsPlaying("pump"));
  EXPECT_EQ(Cases(), 1);
}

TEST_F(ShotgunTest, ReloadFeedsOneShellAtATimeAndKeepsThoseLoaded) {
  shotgun& s = First();
  Begin();
  // Two shells short of 8, so the reload has to go round twice before its closing clip.
  s.currentammo = 6;
  Press("Reload");
  Step(2);
  const dt::Animation& anim = *Weapon(0).GetComponent<dt::Animation>();
  EXPECT_TRUE(anim.IsPlaying("toreload"));
  EXPECT_TRUE(s.isreloading);
  // The lead-in, then each shell goes in 0.4 into its 0.5 s clip.
  StepSeconds(0.7);
  EXPECT_EQ(s.currentammo, 7);
  EXPECT_EQ(s.ammo, 9);
  EXPECT_FALSE(s.handshell->activeSelf());
  // The second shell goes in at 0.2 + 0.5 + 0.4 = 1.1 s and its clip ends at 1.2 s. The checks at
  // about 1.35 s thus fall inside the closing 0.3 s clip, and 0.35 s later that is over too.
  StepSeconds(0.65);
  EXPECT_EQ(s.currentammo, 8);
  // Each shell moves singly from the reserve, 10 to 9 to 8, and nothing already loaded is lost.
  EXPECT_EQ(s.ammo, 8);
  EXPECT_EQ(ws->WeaponsAmmo[0], 8);
  EXPECT_TRUE(anim.IsPlaying("reloadlast"));
  EXPECT_TRUE(s.isreloading);
  StepSeconds(0.35);
  EXPECT_FALSE(s.isreloading);
  EXPECT_EQ(s.currentammo, 8);
  EXPECT_TRUE(ws->canswitch);
}

class RPGTest : public BasicWeaponFixture<RPG> {
 protected:
  RPGTest() {
    RPG& r = First();
    r.currentammo = 1;
    r.ammo = 3;
    // This is the rocket seen in the launcher, separate from the projectile prefab that is spawned
    // at projectilePos when firing.
    r.rocket = &world.CreateObject("loadedRocket", &Weapon(0).transform());
    r.projectile = Prefab("flyingRocket");
    r.projectilePos = &world.CreateObject("mouth", &Weapon(0).transform());
    r.projectilePos->transform().SetLocalPosition({0, 0, 1});
  }
};

TEST_F(RPGTest, ARocketLeavesTheLauncherAndTheLastOneReloadsFromTheReserve) {
  RPG& r = First();
  Begin();
  Press("Fire1");
  Step();
  EXPECT_EQ(r.currentammo, 0);
  // The visible rocket is hidden in the same frame in which the flying one appears, so the two are
  // not seen together.
  EXPECT_FALSE(r.rocket->activeSelf());
  const dt::GameObject* flying = world.Find("flyingRocket");
  ASSERT_NE(flying, nullptr);
  EXPECT_LT(dt::Vector3::Distance(flying->transform().position(),
                                  r.projectilePos->transform().position()),
            1e-4f);
  StepSeconds(kFire / 1.1 + 0.05);
  ASSERT_TRUE(r.isreloading);
  // A fifth of the way into the reload the new rocket is already loaded and visible, taken from
  // the reserve (3 - 1 = 2).
  StepSeconds(kReload * 0.2);
  EXPECT_EQ(r.currentammo, 1);
  EXPECT_EQ(r.ammo, 2);
  EXPECT_TRUE(r.rocket->activeSelf());
  EXPECT_FALSE(log.Contains("raycastfire")) << "the launcher needs no hit-scan";
}

}  // namespace
