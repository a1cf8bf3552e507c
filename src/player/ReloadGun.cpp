/*
 * Keeps the assist flag in step here, in the GameManager and on the listed guns. Start raises it
 * only when charges remain, and Update lowers it once they run out.
 */
#include "player/ReloadGun.h"

#include "platform/core/World.h"
#include "player/genericShooter.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

void ReloadGun::Describe(dt::Meta<ReloadGun>& m) {
  m.field("guns", &ReloadGun::guns);
  m.field("isAutoReload", &ReloadGun::isAutoReload);
  m.method("Reload", &ReloadGun::Reload);
}

void ReloadGun::SetGuns(bool on) {
  for (const dt::Ref<genericShooter>& g : guns)
    if (genericShooter* gun = g.get()) gun->autoReload = on;
}

void ReloadGun::Start() {
  if (Preferences::Of(world()).AutoReload() <= 0) return;
  isAutoReload = true;
  GameManager::Of(world()).isAutoReload = true;
  SetGuns(true);
}

void ReloadGun::Update() {
  GameManager& gm = GameManager::Of(world());
  // Both flags must still be up, so the switch-off runs once and later frames return here.
  if (!gm.isAutoReload || Preferences::Of(world()).AutoReload() > 0 || !isAutoReload) return;
  isAutoReload = false;
  gm.isAutoReload = false;
  SetGuns(false);
}

void ReloadGun::Reload() {
  if (genericShooter* gun = gameObject().world().FindObjectOfType<genericShooter>()) gun->reload();
}

REGISTER_COMPONENT(ReloadGun);
