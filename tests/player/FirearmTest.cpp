/*
 * Drives weapon 0 of a player rig with simulated buttons and axes, frame by frame, and checks its
 * firing, reloading, aiming and grenade throwing. A test changes the shooter's fields, calls
 * Begin(), sends input and steps the world before reading any result, because input takes effect
 * only in a stepped frame. Rounds move from the reserve (ammo) to the magazine (currentammo), and
 * the inventory keeps its own count of the reserve. Reloading also locks weapon changes and
 * climbing through flags on the inventory and the player controller, so several tests check those
 * along with the shooter. Shots are recognised by the magazine going down between two frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Time.h"
#include "player/WeaponFixture.h"

namespace {

using player_test::WeaponFixture;

class FirearmTest : public WeaponFixture {
 protected:
  // Game times of the shots weapon 0 fires over `seconds`.
  std::vector<double> ShotsOver(double seconds) {
    std::vector<double> shots;
    genericShooter& g = Shooter(0);
    // This steps the world itself, so calling it also moves the test forward by that many frames.
    // The count comes from kFrame and not from game time, so a changed time scale leaves the
    // number of frames the same. Two rounds spent in one frame would count as one shot.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      const int before = g.currentammo;
      Step();
      if (g.currentammo < before) shots.push_back(world.time().time);
    }
    return shots;
  }
};

// Rounds before a reload and the rounds expected after it. The magazine ends with the smaller of
// the clip size and the reserve, whatever it held before.
struct ReloadCase {
  int magazine, reserve;
  int magazineAfter, reserveAfter;
};

class FirearmReloadTest : public FirearmTest, public testing::WithParamInterface<ReloadCase> {};

TEST_P(FirearmReloadTest, ReloadDropsTheRoundsLeftAndRefillsFromTheReserve) {
  const ReloadCase& c = GetParam();
  genericShooter& g = Shooter(0);
  g.ammo = c.reserve;
  Begin();
  ASSERT_EQ(g.clipSize, 20);
  // Set after Begin(), which leaves the magazine full; a full one would refuse the reload.
  g.currentammo = c.magazine;
  Press("Reload");
  Step(2);
  ASSERT_TRUE(g.isreloading);
  EXPECT_FALSE(g.canaim);
  EXPECT_FALSE(ws->canswitch);
  EXPECT_FALSE(g.clipShell->activeSelf());
  EXPECT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying("reload"));

  // Halfway through the clip the rounds have already moved and the shell is visible again, yet the
  // reload still counts as running. The locks are lifted only once the whole clip has played.
  StepSeconds(kReload * 0.5);
  EXPECT_EQ(g.currentammo, c.magazineAfter);
  EXPECT_EQ(g.ammo, c.reserveAfter);
  EXPECT_EQ(ws->WeaponsAmmo[0], c.reserveAfter);
  EXPECT_TRUE(g.clipShell->activeSelf());
  EXPECT_TRUE(g.isreloading);

  StepSeconds(kReload * 0.5 + 0.05);
  EXPECT_FALSE(g.isreloading);
  EXPECT_TRUE(g.canaim);
  EXPECT_TRUE(ws->canswitch);
  EXPECT_TRUE(pc->canclimb);
}

// With a clip of 20: 5 and 12 give 12 and 0, as the 5 are lost and the reserve cannot fill the
// clip. 5 and 40 give 20 and 20, so a full 20 is taken, not the missing 15. 19 and 1 give 1 and 0,
// a reload that leaves fewer rounds than before.
INSTANTIATE_TEST_SUITE_P(Player, FirearmReloadTest,
                         testing::Values(ReloadCase{5, 12, 12, 0}, ReloadCase{5, 40, 20, 20},
                                         ReloadCase{19, 1, 1, 0}));

TEST_F(FirearmTest, ReloadDoesNothingWithAFullMagazineOrAnEmptyReserve) {
  genericShooter& g = Shooter(0);
  Begin();
  Press("Reload");
  Step(3);
  EXPECT_FALSE(g.isreloading);
  // The second case has room in the magazine, so only the empty reserve can stop the reload.
  g.currentammo = 7;
  g.ammo = 0;
  Press("Reload");
  Step(3);
  EXPECT_FALSE(g.isreloading);
  EXPECT_EQ(g.currentammo, 7);
}

TEST_F(FirearmTest, AnEmptyWeaponClicksButNeverFiresOrReloadsAgain) {
  genericShooter& g = Shooter(0);
  Begin();
  g.currentammo = 0;
  g.ammo = 0;
  Hold("Fire1");
  // A click starts as soon as the last one is over, so count restarts of the sound.
  int clicks = 0;
  // Below any playback time, so the first click is not counted as a restart. A silent frame resets
  // it too; a restart needs sound in two successive frames with the time running backwards.
  float last = -1;
  for (int i = 0; i < 60; ++i) {
    Step();
    const dt::AudioSource& s = *g.myAudioSource;
    if (s.isPlaying() && s.clip == emptySound && s.time() < last) ++clicks;
    last = s.isPlaying() ? s.time() : -1;
    EXPECT_FALSE(g.muzzle->activeSelf());
  }
  EXPECT_GE(clicks, 6);
  EXPECT_FALSE(g.canfire);
  EXPECT_FALSE(g.canreload);
  EXPECT_FALSE(g.isreloading);
  EXPECT_EQ(g.currentammo, 0);
  g.ammo = 30;  // a later pickup does not lift the lock
  Press("Reload");
  Step(3);
  EXPECT_FALSE(g.isreloading);
}

TEST_F(FirearmTest, HeldFireRepeatsAsSoonAsTheShotClipEnds) {
  Begin();
  Hold("Fire1");
  const std::vector<double> shots = ShotsOver(1.0);
  ASSERT_GE(shots.size(), 4u);
  // The shot clip lasts kFire and is over after kFire / 1.1. Its end is noticed on a frame
  // boundary, hence up to two frames of slack above and only rounding slack below.
  const double perShot = kFire / 1.1;
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], perShot - 1e-4);
    EXPECT_LE(shots[i] - shots[i - 1], perShot + 2 * kFrame);
  }
}

TEST_F(FirearmTest, ShotsFlashTheMuzzleForAMomentAndTheLastRoundReloadsAfterItsClip) {
  genericShooter& g = Shooter(0);
  Begin();
  g.currentammo = 1;
  Press("Fire1");
  Step();
  EXPECT_EQ(g.currentammo, 0);
  EXPECT_TRUE(g.muzzle->activeSelf());
  EXPECT_FALSE(g.isreloading) << "the shot clip still plays";
  StepSeconds(0.07);
  EXPECT_FALSE(g.muzzle->activeSelf());
  // No Reload press here: the empty magazine starts the reload by itself, but only after the shot
  // clip is over.
  StepSeconds(kFire / 1.1);
  EXPECT_TRUE(g.isreloading);
}

TEST_F(FirearmTest, NothingFiresBelowATimeScaleOfOneTenth) {
  Begin();
  Hold("Fire1");
  world.time().timeScale = 0.09f;
  EXPECT_TRUE(ShotsOver(0.5).empty());
  // Fire1 is still held from before, so the time scale is the only thing that changed. The limit
  // itself, 0.1, already allows firing.
  world.time().timeScale = 0.1f;
  EXPECT_FALSE(ShotsOver(0.1).empty());
}

TEST_F(FirearmTest, RunningNeitherFiresNorAims) {
  genericShooter& g = Shooter(0);
  Begin();
  Hold("Fire2");
  SetAxis("Vertical", 1);
  Step(10);
  // Fire2 together with forward movement makes the player run; without this check the missing
  // shots below could have another cause.
  ASSERT_TRUE(pc->running);
  Hold("Fire1");
  Hold("Aim");
  EXPECT_TRUE(ShotsOver(0.5).empty());
  EXPECT_FALSE(g.canfire);
  EXPECT_FLOAT_EQ(g.nextField, g.normalFOV);
  EXPECT_FALSE(aim->activeSelf());
  EXPECT_FLOAT_EQ(g.wantedrotation.x, g.runXrotation);
}

class FirearmAimTest : public FirearmTest, public testing::WithParamInterface<int> {};

TEST_P(FirearmAimTest, AimingNarrowsTheSpreadAndZoomsWithTheCrosshairKeptAsTheSight) {
  // 0: the button; 1: the control's analogue value above 0.1; 2: at 0.05, not aimed.
  const int how = GetParam();
  genericShooter& g = Shooter(0);
  raycastfire& rf = *g.rayfirer->GetComponent<raycastfire>();
  Begin();
  EXPECT_FLOAT_EQ(g.inaccuracy, g.spreadNormal);
  EXPECT_TRUE(aim->activeSelf());
  if (how == 0) Hold("Aim");
  if (how > 0) SetAxis("Aim", how == 1 ? 0.5f : 0.05f);
  // Time for both cameras to ease to their new field of view, which is why those are compared with
  // a tolerance and the spread is not.
  StepSeconds(2);
  const bool aimed = how < 2;
  EXPECT_FLOAT_EQ(g.inaccuracy, aimed ? g.spreadAim : g.spreadNormal);
  // The spread must also reach the component that casts the shot, or aiming would change nothing
  // about where rounds land.
  EXPECT_FLOAT_EQ(rf.inaccuracy, g.inaccuracy);
  EXPECT_TRUE(aim->activeSelf()) << "the aimed view keeps its sight";
  EXPECT_NEAR(mainCamera->fieldOfView, aimed ? g.aimFOV : g.normalFOV, 0.5f);
  EXPECT_NEAR(weaponCamera->fieldOfView, aimed ? g.weaponaimFOV : g.weaponnormalFOV, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Player, FirearmAimTest, testing::Values(0, 1, 2));

TEST_F(FirearmTest, AReloadCutShortByAChangeStartsOverWhenTheWeaponReturns) {
  genericShooter& g = Shooter(0);
  g.reloadAnim = player_test::Clip("longreload", 2 * kReload);  // outlasts the change
  Begin();
  g.currentammo = 5;
  Press("Reload");
  Step(2);
  ws->NextWeapons(1);
  StepSeconds(0.6);
  ASSERT_TRUE(Drawn(1));
  EXPECT_EQ(g.currentammo, 5) << "the refill had not happened yet";
  // The cut reload no longer holds the inventory and the ladder.
  EXPECT_TRUE(ws->canswitch);
  EXPECT_TRUE(pc->canclimb);

  ws->NextWeapons(0);
  StepSeconds(0.55);
  ASSERT_TRUE(Drawn(0));
  // No new press was made: the interrupted reload resumes by itself, from the start of its clip.
  // The 5 rounds are then dropped as in any reload, leaving 20 and 40 - 20.
  EXPECT_TRUE(g.isreloading);
  EXPECT_TRUE(Weapon(0).GetComponent<dt::Animation>()->IsPlaying("longreload"));
  EXPECT_FALSE(ws->canswitch);
  StepSeconds(2 * kReload + 0.05);
  EXPECT_FALSE(g.isreloading);
  EXPECT_EQ(g.currentammo, 20);
  EXPECT_EQ(g.ammo, 40 - 20);
}

TEST_F(FirearmTest, PickedAmmunitionGoesToTheReserveAndTheInventory) {
  genericShooter& g = Shooter(0);
  Begin();
  g.pickAmmo(25);
  EXPECT_EQ(g.ammo, 65);
  EXPECT_EQ(ws->WeaponsAmmo[0], 65);
}

TEST_F(FirearmTest, HeldGrenadeButtonThrowsNoMoreThanOncePerSecond) {
  // Records when the throw message arrives. Describe registers the method under its name so that
  // the message can find it.
  struct Thrower : dt::Behaviour {
    std::vector<double> throws;
    void throwstuff() { throws.push_back(worldTime().timeSinceLevelLoad); }
    static void Describe(dt::Meta<Thrower>& m) { m.message("throwstuff", &Thrower::throwstuff); }
  };
  genericShooter& g = Shooter(0);
  dt::GameObject& thrower = world.CreateObject("grenadeThrower", &camera->transform());
  thrower.SetActive(false);
  thrower.AddComponent<dt::Animation>().clip = player_test::Clip("throw", 0.4);
  Thrower& hand = thrower.AddComponent<Thrower>();
  g.grenadethrower = &thrower;
  ws->grenade = 3;
  Begin();
  // The last throw counts from 0, so none comes within the level's first second.
  Hold("ThrowGrenade");
  Step();
  EXPECT_TRUE(hand.throws.empty());
  for (int i = 0; i < 60 && hand.throws.empty(); ++i) Step();
  ASSERT_EQ(hand.throws.size(), 1u);
  EXPECT_GT(hand.throws[0], 1.0);
  EXPECT_LT(hand.throws[0], 1.0 + 2 * kFrame);
  EXPECT_TRUE(thrower.activeSelf());
  EXPECT_TRUE(g.retract);
  EXPECT_FALSE(g.canfire);
  EXPECT_FLOAT_EQ(ws->lastGrenade, static_cast<float>(hand.throws[0]));

  // The throw is over after the thrower's clip; the button is still held.
  StepSeconds(0.45);
  EXPECT_FALSE(thrower.activeSelf());
  EXPECT_FALSE(g.retract);
  EXPECT_TRUE(g.canfire);
  // 0.45 + 0.5 = 0.95 s since the throw, still inside the one-second limit although the hand is
  // free again. The next 0.1 s brings it to 1.05 s, and the held button throws once more.
  StepSeconds(0.5);
  EXPECT_EQ(hand.throws.size(), 1u);
  StepSeconds(0.1);
  ASSERT_EQ(hand.throws.size(), 2u);
  EXPECT_GT(hand.throws[1] - hand.throws[0], 1.0);
  EXPECT_LT(hand.throws[1] - hand.throws[0], 1.0 + 2 * kFrame);
}

TEST_F(FirearmTest, AimedAndHipShotsBothStrikeThePointUnderTheCrosshair) {
  // The hip pose sits right of and below the camera, the aimed pose under its centre; the
  // hit-scan rides on the weapon, set up so that it lies at the camera at the hip.
  genericShooter& g = Shooter(0);
  raycastfire& rf = *g.rayfirer->GetComponent<raycastfire>();
  g.normalposition = {0.22f, -0.2f, 0.9f};
  g.aimposition = {0, -0.12f, 0.8f};
  // Without spread the hit point is exact enough for a tolerance of 0.01.
  g.spreadNormal = g.spreadAim = 0;
  Weapon(0).transform().SetLocalPosition(g.normalposition);
  // Cancels the weapon's hip offset. Aiming then moves the ray's start by aimposition -
  // normalposition = (-0.22, 0.08, -0.1), so a ray simply cast parallel to the view would miss the
  // crosshair's point by far more than the tolerance.
  g.rayfirer->transform().SetLocalPosition(g.normalposition * -1.0f);
  dt::GameObject& wall = player_test::Box(world, "wall", {0, 1.75f, 3.5f}, {6, 6, 1});
  Begin();
  for (const float distance : {3.0f, 20.0f}) {
    // The box is 1 deep, so a centre 0.5 further away puts its near face exactly at the distance.
    wall.transform().SetPosition({0, 1.75f, distance + 0.5f});
    for (const bool aimed : {true, false}) {
      SCOPED_TRACE(testing::Message() << (aimed ? "aimed" : "hip") << " at " << distance);
      if (aimed) Hold("Aim");
      // Lets the weapon pose and the view settle, both after Aim is pressed and after the previous
      // pass released it.
      StepSeconds(2);
      ASSERT_EQ(g.nextField, aimed ? g.aimFOV : g.normalFOV);
      const int before = g.currentammo;
      Press("Fire1");
      Step(2);
      ASSERT_EQ(g.currentammo, before - 1);
      EXPECT_NEAR(rf.hit.point.x, 0, 0.01f);
      EXPECT_NEAR(rf.hit.point.y, 1.75f, 0.01f);
      EXPECT_NEAR(rf.hit.point.z, distance, 0.01f);
      if (aimed) Release("Aim");
      // Longer than the kFire / 1.1 a shot takes, so the next pass is not blocked by this one's
      // clip.
      StepSeconds(kFire);
    }
  }
}

}  // namespace
