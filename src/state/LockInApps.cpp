#include "state/LockInApps.h"

#include "platform/store/SettingsStore.h"
#include "state/Preferences.h"

namespace {
constexpr const char* kLockedItems[] = {
    "Pistol2", "Pistol3", "Pistol4", "Pistol5",       "Pistol6",   "Vest1",
    "Vest2",   "Vest3",   "Buks1",   "Buks2",         "Buks3",     "Buks4",
    "Buks5",   "Drink",   "AutoAim", "AutoHeadShoot", "AutoRelode"};
constexpr const char* kEmptyAmmo[] = {"Pistol2Bullets", "AssaultRifleBullets", "MachineGunBullets",
                                      "ShotgunBullets"};
}  // namespace

void LockInApps::RunFirstTimeSetup() {
  auto& store = dt::SettingsStore::Instance();
  if (store.GetBool("isNotFirstTime", false)) return;

  auto& prefs = Preferences::Instance();
  prefs.Reset();
  store.SetBool("isNotFirstTime", true);

  store.SetBool("Pistol1", false);  // the first pistol is owned from the start
  for (const char* key : kLockedItems) store.SetBool(key, true);

  for (const char* key : kEmptyAmmo) store.SetInt(key, 0);
  store.SetInt("PistolBullets", 20);

  // Each property write saves and flushes, which also flushes the writes above.
  prefs.SetAutoHeadShoot(2);
  prefs.SetAutoAim(2);
  prefs.SetAutoReload(2);
  prefs.SetRevivePotion(1);
}

REGISTER_COMPONENT(LockInApps);
