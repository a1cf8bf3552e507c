// A new install played through levels 1 to 5 by the level pilot with Fire held down all
// the way, as a new player holds it: no magazine, reserve or stored count ever goes below
// zero and no weapon sticks (retracted for good, or empty with rounds in reserve and no
// reload).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/pilot/LevelPilot.h"
#include "content/ContentFixture.h"
#include "platform/store/SettingsStore.h"
#include "player/genericShooter.h"
#include "player/weaponselector.h"
#include "state/LockInApps.h"

namespace dt::test {
namespace {

constexpr double kLevelTime = 100;  // seconds of game time each level is played
constexpr double kStuck = 2.5;      // longer than any throw, strike or shot clip

class NewInstallFireTest : public ContentFixture {
 protected:
  // Every weapon of the rig, drawn or not.
  void Check(int level) {
    GameObject* p = world.FindWithTag("Player");
    weaponselector* ws = p ? p->GetComponent<weaponselector>() : nullptr;
    if (!ws) return;
    for (std::size_t i = 0; i < ws->Weapons.size(); ++i) {
      const GameObject* w = ws->Weapons[i].get();
      const genericShooter* g = w ? w->GetComponent<genericShooter>() : nullptr;
      if (!g) continue;
      const std::string key = i < ws->ammoKeys.size() ? ws->ammoKeys[i] : "";
      const int stored = key.empty() ? 0 : SettingsStore::Instance().GetInt(key + "Bullets", 0);
      if (g->currentammo < 0 || g->ammo < 0 || ws->WeaponsAmmo[i] < 0 || stored < 0) {
        ADD_FAILURE() << "level " << level << " weapon " << i << ": " << g->currentammo << " / "
                      << g->ammo << ", entry " << ws->WeaponsAmmo[i] << ", stored " << stored;
        broken = true;
      }
    }
    const GameObject* w =
        ws->currentweapon >= 0 && ws->currentweapon < static_cast<int>(ws->Weapons.size())
            ? ws->Weapons[static_cast<std::size_t>(ws->currentweapon)].get()
            : nullptr;
    const genericShooter* g = w ? w->GetComponent<genericShooter>() : nullptr;
    const bool running = world.time().timeScale >= 0.1f && g && g->isActiveAndEnabled();
    retracted = running && g->retract ? retracted + kFrame : 0;
    dryWithRounds = running && g->currentammo < 1 && g->ammo > 0 && !g->isreloading
                        ? dryWithRounds + kFrame
                        : 0;
    if (retracted > kStuck || dryWithRounds > kStuck) {
      ADD_FAILURE() << "level " << level << ": weapon " << ws->currentweapon << " stuck ("
                    << (retracted > kStuck ? "retracted" : "empty, not reloading") << ")";
      broken = true;
    }
  }

  double retracted = 0, dryWithRounds = 0;
  bool broken = false;
};

TEST_F(NewInstallFireTest, HeldFireThroughLevelsOneToFiveNeverGoesNegativeOrSticks) {
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  for (int level = 1; level <= 5 && !broken; ++level) {
    SCOPED_TRACE(level);
    LoadGameplay(level);
    LevelPilot pilot(world);
    pilot.Begin(level);
    retracted = dryWithRounds = 0;
    for (int i = 0; i < static_cast<int>(kLevelTime / kFrame) && !broken; ++i) {
      if (GameManager::Of(world).GameStatus.has_value()) break;
      // Held through the axis, beside the pilot's own presses of the button.
      if (i % 30 == 0) SetAxis("Fire1", 1);
      pilot.Drive();
      Step();
      Check(level);
    }
    EXPECT_GT(pilot.firingFrames(), 0) << "the pilot fought";
    pilot.Release();
    SetAxis("Fire1", 0);
    Step(2);
    world.UnloadScene();
  }
  for (const char* key : {"PistolBullets", "Pistol2Bullets", "AssaultRifleBullets",
                          "MachineGunBullets", "ShotgunBullets"})
    EXPECT_GE(SettingsStore::Instance().GetInt(key, 0), 0) << key;
}

}  // namespace
}  // namespace dt::test
