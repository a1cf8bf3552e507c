/*
 * Fires by spawning a projectile at the launcher's mouth, then spends the round and asks for a
 * reload when empty. The timing and the moving of rounds come from the base class; the overrides
 * here only set when the rounds arrive and show the rocket again.
 */
#include "player/RPG.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "player/weaponselector.h"

namespace {
// Share of the reload clip that passes before the rounds move: 0.4 s of a 2 s clip.
constexpr float kRocketLoadedAt = 0.2f;
}  // namespace

void RPG::Describe(dt::Meta<RPG>& m) {
  m.inherit<genericShooter>();
  m.field("fireSound", &RPG::fireSound);
  m.field("rocket", &RPG::rocket);
  m.field("projectile", &RPG::projectile);
  m.field("projectilePos", &RPG::projectilePos);
  m.field("ammoToReload", &RPG::ammoToReload);
}

void RPG::fire() {
  if (!ReadyToShoot()) return;
  Kick(-0.05f, -0.01f);
  StartSequence("MuzzleFlash", MuzzleFlash(muzzle, muzzlesmoke));
  if (dt::GameObject* r = rocket.get()) r->SetActive(false);
  if (const dt::GameObject* at = projectilePos.get(); at && projectile)
    gameObject().world().Instantiate(*projectile, at->transform().position(),
                                     at->transform().rotation());
  PlayFireSound(fireAudioSource.get(), fireSound, 0.1f);
  PlayClip(fireAnim, fireAnimSpeed);
  currentammo -= 1;
  if (weaponselector* inv = inventory.get()) inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  if (currentammo <= 0) reload();
}

void RPG::StartReload() {
  BeginReload(reloadAnim, reloadSound, kRocketLoadedAt);
}

void RPG::RoundsLoaded() {
  if (dt::GameObject* r = rocket.get()) r->SetActive(true);
}

REGISTER_COMPONENT(RPG);
