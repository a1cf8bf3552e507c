/*
 * Runs the base class's shot steps with one of two sets of parts, chosen by fireleft, which flips
 * after each shot. Both guns draw on one magazine and one animation component, so a shot from
 * either holds back the other until its clip ends.
 */
#include "player/akimboShooter.h"

#include "platform/audio/AudioSource.h"
#include "player/weaponselector.h"

void akimboShooter::Describe(dt::Meta<akimboShooter>& m) {
  m.inherit<genericShooter>();
  m.field("fireAudioSource1", &akimboShooter::fireAudioSource1);
  m.field("fireAudioSource2", &akimboShooter::fireAudioSource2);
  m.field("fireSound", &akimboShooter::fireSound);
  m.field("fireAnim1", &akimboShooter::fireAnim1);
  m.field("fireAnim2", &akimboShooter::fireAnim2);
  m.field("shellPos1", &akimboShooter::shellPos1);
  m.field("shellPos2", &akimboShooter::shellPos2);
  m.field("muzzle1", &akimboShooter::muzzle1);
  m.field("muzzlesmoke1", &akimboShooter::muzzlesmoke1);
  m.field("muzzle2", &akimboShooter::muzzle2);
  m.field("muzzlesmoke2", &akimboShooter::muzzlesmoke2);
  m.field("fireleft", &akimboShooter::fireleft);
  m.field("smoothdamping", &akimboShooter::smoothdamping);
}

void akimboShooter::Awake() {
  genericShooter::Awake();
  // The base registers only its own clips; without this PlayClip would find no state for the two
  // fire clips.
  AddClips({fireAnim1, fireAnim2});
}

void akimboShooter::fire() {
  if (!ReadyToShoot()) return;
  Kick(-0.05f, -0.01f);
  // Copied before the flip below, so the flash, sound, clip and case of one shot all come from the
  // same gun.
  const bool second = fireleft;
  const dt::Ref<dt::GameObject>& gunMuzzle = second ? muzzle2 : muzzle1;
  // Each gun flashes and ejects on its own, so a quick second shot cuts neither short.
  StartSequence(second ? "MuzzleFlash2" : "MuzzleFlash1",
                MuzzleFlash(gunMuzzle, second ? muzzlesmoke2 : muzzlesmoke1));
  HitScanShot(gunMuzzle);
  PlayFireSound((second ? fireAudioSource2 : fireAudioSource1).get(), fireSound, 0.1f);
  PlayClip(second ? fireAnim2 : fireAnim1, fireAnimSpeed);
  fireleft = !second;
  currentammo -= 1;
  // Magazine and reserve are stored as one total: 11 left with 48 in reserve stores 59.
  if (weaponselector* inv = inventory.get()) inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  StartSequence(second ? "ShellSequence2" : "ShellSequence1",
                ShellSequence(shellejectdelay, second ? shellPos2 : shellPos1));
  if (currentammo <= 0) reload();
}

REGISTER_COMPONENT(akimboShooter);
