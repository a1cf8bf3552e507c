// Every weapon of the real player rig in the gameplay scene, with the shipped weapon data
// and the first-run settings of a new install, played as a player plays: Fire held down for
// seconds, grenades and strikes cut short by a switch or by putting the weapon away, guns
// fired dry, pickups on a dry gun, switches during a reload. Every frame checks that no
// magazine, reserve or stored count leaves its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/store/SettingsStore.h"
#include "player/AmmoPickup.h"
#include "player/PlayerTestSupport.h"
#include "player/genericShooter.h"
#include "player/weaponselector.h"
#include "state/LockInApps.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

constexpr int kRigWeapons = 7;
const char* const kNames[kRigWeapons] = {"pistol",  "paired pistols", "rifle",  "machine gun",
                                         "shotgun", "launcher",       "minigun"};
constexpr int kLauncher = 5;

class ShippedWeaponsTest : public GameFixture {
 protected:
  // A new install (first-run settings: two auto-reload charges), `charges` left of them,
  // the gameplay scene loaded and the player standing in a quiet yard off the city.
  void Enter(int charges) {
    LockInApps::RunFirstTimeSetup(GameState::Of(world));
    Preferences::Of(world).SetAutoReload(charges);
    GameManager::Of(world).CurrentLevel = 2;
    LoadGameplayAndGo();
    player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    StepSeconds(1.5);
    const Vector3 yard{0, 40, 700};
    player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {80, 1, 80});
    player->transform().SetPosition(yard);
    ws = player->GetComponent<weaponselector>();
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(static_cast<int>(ws->Weapons.size()), kRigWeapons);
    for (int i = 0; i < kRigWeapons; ++i) {
      guns[i] = ws->Weapons[static_cast<std::size_t>(i)]->GetComponent<genericShooter>();
      ASSERT_NE(guns[i], nullptr) << i;
    }
    // What each reserve may reach: its own rounds and the saved ones a first draw adds.
    // Each magazine holds what it held full at the level's start (its capacity).
    for (int i = 0; i < kRigWeapons; ++i) {
      ceiling[i] = guns[i]->ammo + (guns[i]->inventory ? 0 : ws->WeaponsAmmo[i]);
      capacities[i] = guns[i]->inventory ? guns[i]->clipSize : guns[i]->currentammo;
    }
    Watch(1);
  }
  // Switches as the store's hand-over does and waits until the weapon is drawn and ready.
  void Draw(int n) {
    if (ws->currentweapon != n) ws->NextWeapons(n);
    Watch(1.6);
    ASSERT_EQ(ws->currentweapon, n);
    ASSERT_TRUE(Gun().isActiveAndEnabled());
  }
  genericShooter& Gun() { return *guns[ws->currentweapon]; }

  // One frame, with the checks of every weapon and the count of the drawn one's shots: a
  // magazine one round lower with the reserve unchanged.
  void Frame() {
    genericShooter& g = Gun();
    const int magazine = g.currentammo, reserve = g.ammo;
    Step();
    if (&g == &Gun() && g.ammo == reserve && g.currentammo == magazine - 1) ++shots;
    reloads += !wasReloading && g.isreloading;
    wasReloading = g.isreloading;
    for (int i = 0; i < kRigWeapons; ++i) Check(i);
  }
  void Watch(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) Frame();
  }
  template <class Pred>
  bool WatchUntil(Pred done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Frame();
    return done();
  }
  void Check(int i) {
    const genericShooter& g = *guns[i];
    const int entry = ws->WeaponsAmmo[static_cast<std::size_t>(i)];
    const std::string& key = i < static_cast<int>(ws->ammoKeys.size())
                                 ? ws->ammoKeys[static_cast<std::size_t>(i)]
                                 : std::string();
    const int stored = key.empty() ? 0 : SettingsStore::Instance().GetInt(key + "Bullets", 0);
    const int capacity = capacities[i];
    const bool ok = g.currentammo >= 0 && g.currentammo <= capacity && g.ammo >= 0 &&
                    g.ammo <= ceiling[i] && entry >= 0 && entry <= ceiling[i] && stored >= 0 &&
                    stored <= ceiling[i] + capacity && ws->grenade >= 0;
    if (ok || broken) return;
    broken = true;
    ADD_FAILURE() << kNames[i] << " at " << world.time().timeSinceLevelLoad << " s: magazine "
                  << g.currentammo << " of " << capacity << ", reserve " << g.ammo << ", entry "
                  << entry << ", stored " << stored << ", ceiling " << ceiling[i] << ", grenades "
                  << ws->grenade;
  }
  // The reserve the drawn gun starts from: one and a half magazines and a round, so that it
  // runs dry after two reloads, the second of a part-filled magazine.
  void TrimReserve() {
    genericShooter& g = Gun();
    const int reserve = g.clipSize + g.clipSize / 2 + 1;
    g.ammo = reserve;
    ws->UpdateCurrentWeaponAmmo(reserve);
    ws->StoreCurrentWeaponAmmo(g.currentammo + reserve);
    ceiling[ws->currentweapon] = reserve;
  }
  // Where the weapon rests after a throw or a strike, ended or cut short.
  void ExpectBackInHand(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(Gun().retract);
    EXPECT_TRUE(Gun().canaim);
    EXPECT_FALSE(Active("GrenadeThrower")) << "the thrower is put away";
    EXPECT_FALSE(Active("MeleeWeapon")) << "the melee object is put away";
  }
  // Drops a shipped pickup on the player; an ammunition pickup raises the drawn weapon's
  // ceiling by its rounds.
  void DropPickup(const char* name = "ammo_pickup") {
    const auto* tpl = AssetRegistry::Get().Find<Template>(std::string("templates/player/") + name);
    ASSERT_NE(tpl, nullptr);
    GameObject* p = world.Instantiate(*tpl, player->transform().position() + Vector3{0, 0.5f, 0},
                                      Quaternion::identity(), nullptr);
    ASSERT_NE(p, nullptr);
    if (const AmmoPickup* a = p->GetComponent<AmmoPickup>())
      ceiling[ws->currentweapon] += a->rounds;
  }

  GameObject* player = nullptr;
  weaponselector* ws = nullptr;
  genericShooter* guns[kRigWeapons] = {};
  // Highest reserve each weapon may hold: what it was given, no more.
  int ceiling[kRigWeapons] = {};
  int capacities[kRigWeapons] = {};
  int shots = 0, reloads = 0;
  bool wasReloading = false, broken = false;
};

struct Row {
  int weapon;
  int charges;  // auto-reload charges left at the level's start
};

class EveryWeaponTest : public ShippedWeaponsTest, public testing::WithParamInterface<Row> {};

TEST_P(EveryWeaponTest, HeldFireThrowsStrikesSwitchesAndPickupsNeverBreakTheWeapon) {
  const Row row = GetParam();
  Enter(row.charges);
  const int other = row.weapon == 0 ? 2 : 0;
  Draw(row.weapon);
  genericShooter& gun = Gun();

  // A throw cut short by a switch, and a strike cut short by putting the weapon away.
  const int grenades = ws->grenade;
  ASSERT_GT(grenades, 0);
  Press("ThrowGrenade");
  Watch(0.2);
  ASSERT_TRUE(gun.retract) << "the throw is under way";
  Draw(other);
  Draw(row.weapon);
  ExpectBackInHand("throw, then a switch");
  EXPECT_LE(ws->grenade, grenades);
  Press("Melee");
  Watch(0.05);
  ASSERT_TRUE(gun.retract) << "the strike is under way";
  Press("Inventory");
  Watch(0.5);
  EXPECT_FALSE(gun.gameObject().activeSelf()) << "put away";
  Press("Inventory");
  Watch(1.6);
  ASSERT_TRUE(gun.isActiveAndEnabled()) << "drawn again";
  ExpectBackInHand("strike, then put away");

  // Fire held until the gun is dry: every round goes out as one shot, and no more.
  TrimReserve();
  const int rounds = gun.currentammo + gun.ammo;
  shots = reloads = 0;
  Hold("Fire1");
  ASSERT_TRUE(WatchUntil([&] { return shots > 0; }, 3)) << "the weapon fires again";
  EXPECT_TRUE(WatchUntil([&] { return gun.currentammo == 0 && gun.ammo == 0; }, 120))
      << gun.currentammo << " / " << gun.ammo;
  Watch(2);
  EXPECT_EQ(shots, rounds);
  EXPECT_EQ(reloads, 2);
  EXPECT_FALSE(gun.canreload);
  EXPECT_TRUE(WatchUntil([&] { return gun.myAudioSource->isPlaying(); }, 1))
      << "the empty click, Fire still held";
  EXPECT_EQ(ws->CurrentReserve(), 0);
  const int spent = row.weapon == kLauncher ? 0 : std::min(row.charges, reloads);
  EXPECT_EQ(Preferences::Of(world).AutoReload(), row.charges - spent)
      << "the launcher's own reload spends no charge";

  // A pickup on the dry gun: it reloads and fires again.
  shots = reloads = 0;
  DropPickup();
  EXPECT_TRUE(WatchUntil([&] { return shots > 0; }, 8)) << "reloaded and firing";
  EXPECT_EQ(reloads, 1);

  // A switch during a reload, and an attempt to put the weapon away: the reload starts
  // again when the gun is drawn, and the gun fires on.
  DropPickup();
  Watch(0.5);
  ASSERT_TRUE(WatchUntil([&] { return gun.isreloading; }, 30)) << "the magazine fired out";
  Release("Fire1");
  Press("Inventory");
  Watch(0.3);
  EXPECT_FALSE(ws->inventoryOn) << "no holstering while a reload runs";
  Draw(other);
  Draw(row.weapon);
  shots = 0;
  Hold("Fire1");
  EXPECT_TRUE(WatchUntil([&] { return shots > 0; }, 8)) << "the reload finished; firing";
  Release("Fire1");
  Watch(0.5);
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const int charges : {2, 0})
    for (int w = 0; w < kRigWeapons; ++w) rows.push_back({w, charges});
  return rows;
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string n = kNames[info.param.weapon];
  std::replace(n.begin(), n.end(), ' ', '_');
  return n + (info.param.charges > 0 ? "_withCharges" : "_withoutCharges");
}

INSTANTIATE_TEST_SUITE_P(Rig, EveryWeaponTest, testing::ValuesIn(Rows()), RowName);

// Ten minutes of game time: every weapon in turn with Fire held, grenades and strikes
// thrown in, switches at any moment, and pickups now and then.
TEST_F(ShippedWeaponsTest, TenMinutesOfHeldFireKeepEveryCountInRange) {
  Enter(2);
  Hold("Fire1");
  int weapon = 0, windowShots = 0;
  bool hadRounds = false;
  std::vector<int> fired(kRigWeapons, 0);
  for (int second = 0; second < 600 && !broken; ++second) {
    if (second % 20 == 0) {
      // A weapon with rounds that fired none in its 20 s is stuck.
      if (second > 0 && hadRounds && windowShots == 0)
        ADD_FAILURE() << kNames[weapon] << " fired nothing from " << second - 20 << " s";
      weapon = (weapon + 1) % kRigWeapons;
      ws->NextWeapons(weapon);
      hadRounds = guns[weapon]->currentammo + ws->WeaponsAmmo[static_cast<std::size_t>(weapon)] +
                      (guns[weapon]->inventory ? 0 : guns[weapon]->ammo) >
                  0;
      windowShots = 0;
    }
    if (second % 7 == 3) Press("ThrowGrenade");
    if (second % 5 == 1) Press("Melee");
    if (second % 30 == 11) DropPickup();
    if (second % 45 == 17) DropPickup("grenade_pickup");
    const int before = shots;
    Watch(1);
    windowShots += shots - before;
    fired[static_cast<std::size_t>(ws->currentweapon)] += shots - before;
  }
  for (int i = 0; i < kRigWeapons; ++i)
    EXPECT_GT(fired[static_cast<std::size_t>(i)], 0) << kNames[i];
}

}  // namespace
}  // namespace dt::test
