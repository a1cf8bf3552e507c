#include "state/LockInApps.h"

#include "platform/store/SettingsStore.h"
#include "state/GameState.h"
#include "state/Preferences.h"

namespace {
constexpr const char* kLockedItems[] = {
    "Pistol2", "Pistol3", "Pistol4", "Pistol5",       "Pistol6",   "Vest1",
    "Vest2",   "Vest3",   "Buks1",   "Buks2",         "Buks3",     "Buks4",
    "Buks5",   "Drink",   "AutoAim", "AutoHeadShoot", "AutoRelode"};
constexpr const char* kEmptyAmmo[] = {"Pistol2Bullets", "AssaultRifleBullets", "MachineGunBullets",
                                      "ShotgunBullets"};

void SetIntIfMissing(dt::SettingsStore& store, const char* key, int value) {
  if (!store.HasKey(key)) store.SetInt(key, value);
}
}  // namespace

void LockInApps::Awake() {
  RunFirstTimeSetup(GameState::Of(world()));
}

void LockInApps::RunFirstTimeSetup(GameState& state) {
  auto& store = dt::SettingsStore::Instance();
  if (store.GetBool("isNotFirstTime", false)) return;

  // A data directory may already hold progress without the flag (an older build skipped
  // this set-up when started straight into a level): keep every key that exists and only
  // add the starting values that are missing. Wiping the store here once lost that progress.
  Preferences& prefs = state.preferences();
  // Any Preferences write stores all of its keys, so note the missing ones first.
  const bool noHeadShoot = !store.HasKey("autoHeadShoot");
  const bool noAim = !store.HasKey("autoAim");
  const bool noReload = !store.HasKey("autoReload");
  const bool noPotion = !store.HasKey("revivePotion");

  store.SetBool("isNotFirstTime", true);
  SetIntIfMissing(store, "Pistol1", 0);  // the first pistol is owned from the start
  for (const char* key : kLockedItems) SetIntIfMissing(store, key, 1);
  for (const char* key : kEmptyAmmo) SetIntIfMissing(store, key, 0);
  SetIntIfMissing(store, "PistolBullets", 20);

  if (noHeadShoot) prefs.SetAutoHeadShoot(2);
  if (noAim) prefs.SetAutoAim(2);
  if (noReload) prefs.SetAutoReload(2);
  if (noPotion) prefs.SetRevivePotion(1);
  store.Save();  // when no property write above flushed
}

REGISTER_COMPONENT(LockInApps);
