/*
 * Resolves the inventory and health components in Awake, then in Start writes the preset charges
 * and ammunition before copying the owned weapon records into the inventory's reserves. The order
 * matters: the store is filled and saved before loadWeapons asks the records for their rounds.
 */
#include "player/PlayerData.h"

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/Health.h"
#include "platform/store/SettingsStore.h"
#include "player/weaponselector.h"
#include "state/Preferences.h"

namespace {
constexpr const char* kAmmoKeys[] = {"Pistol2Bullets", "AssaultRifleBullets", "MachineGunBullets",
                                     "ShotgunBullets", "PistolBullets"};
}

void PlayerData::FindInventory() {
  inventory = gameObject().world().FindObjectOfType<weaponselector>();
}

void PlayerData::Awake() {
  FindInventory();
  // A health component in the player's own hierarchy wins; the world-wide search is only the
  // fallback.
  dt::Health* h = gameObject().GetComponentInChildren<dt::Health>();
  if (!h) h = gameObject().world().FindObjectOfType<dt::Health>();
  health = h;
  if (dt::GameObject* monitor = Healthmonitor.get())
    _healthmonitor = monitor->GetComponent<dt::Health>();
}

void PlayerData::Start() {
  Preferences& prefs = Preferences::Of(world());
  prefs.SetAutoAim(5);
  auto& store = dt::SettingsStore::Instance();
  // This replaces whatever count was stored, so each start of the scene begins from 500 under
  // these keys.
  for (const char* key : kAmmoKeys) store.SetInt(key, 500);
  prefs.SetAutoReload(100);  // saves, so the ammunition above is flushed with it
  loadWeapons();
}

float PlayerData::PlayerHealth() const {
  const dt::Health* h = health.get();
  return h ? h->currentHealth : 0.0f;
}

// Adds to the current health through Heal instead of assigning it: 50 asks for 50 more points, not
// for a total of 50.
void PlayerData::SetPlayerHealth(float amount) {
  if (dt::Health* h = health.get()) h->Heal(amount);
}

void PlayerData::loadWeapons() {
  for (const WeaponItemBO& record : Weapons) {
    // Looked up again for each record while it is unresolved, so an inventory that appears after
    // Awake is still found.
    if (!inventory) FindInventory();
    weaponselector* inv = inventory.get();
    if (!inv) continue;
    if (record.getitemstate()) continue;  // still for sale
    // The inventory owns a weapon through its reserve entry; it starts from the saved
    // count, as the inventory reads every item's ammunition from the store.
    if (record.Weapon < 0 || record.Weapon >= static_cast<int>(inv->WeaponsAmmo.size())) {
      dt::Log::Error("PlayerData on '" + gameObject().Path() + "': weapon " +
                     std::to_string(record.Weapon) + " of '" + record.itemName +
                     "' is not in the inventory (" + std::to_string(inv->WeaponsAmmo.size()) +
                     " weapons)");
      continue;
    }
    // The range check above must come first: a negative index cast to size_t would become huge and
    // write outside the vector.
    inv->WeaponsAmmo[static_cast<std::size_t>(record.Weapon)] = record.getBullets();
  }
}

void PlayerData::testmethod() {
  SetPlayerHealth(50);
  if (auto* anim = gameObject().GetComponentInChildren<dt::Animation>(true)) anim->SetEnabled(true);
}

void PlayerData::Describe(dt::Meta<PlayerData>& m) {
  m.field("Health", &PlayerData::Health);
  m.field("Weapons", &PlayerData::Weapons);
  m.field("Healthmonitor", &PlayerData::Healthmonitor);
  m.method("loadWeapons", &PlayerData::loadWeapons);
  m.method("testmethod", &PlayerData::testmethod);
}

REGISTER_COMPONENT(PlayerData);
