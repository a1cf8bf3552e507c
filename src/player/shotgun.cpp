/*
 * Runs the pump gun as two timed sequences on top of genericShooter. fire() starts ShotSequence,
 * which spends one round and holds shooting_ until the fire clip, and the pump clip if there is
 * one, have run out. StartReload() starts ShellByShell, which loads single rounds until the clip
 * is full or the reserve is gone, then plays a closing clip and hands back to the base class.
 */
#include "player/shotgun.h"

#include "platform/audio/AudioSource.h"
#include "player/playercontroller.h"
#include "player/weaponselector.h"

namespace {
constexpr float kShellInHand = 0.4f;  // of the load clip, when the shell goes in
constexpr float kLastCaseDelay = 1.5f;

// A missing clip counts as zero seconds, so a sequence goes on without it instead of failing.
float Length(const dt::AnimationClip* clip) {
  return clip ? clip->length() : 0.0f;
}
}  // namespace

void shotgun::Describe(dt::Meta<shotgun>& m) {
  m.inherit<genericShooter>();
  m.field("handshell", &shotgun::handshell);
  m.field("fireSound", &shotgun::fireSound);
  m.field("pumpSound", &shotgun::pumpSound);
  m.field("reloadonceSound", &shotgun::reloadonceSound);
  m.field("reloadlastSound", &shotgun::reloadlastSound);
  m.field("toreloadAnim", &shotgun::toreloadAnim);
  m.field("reloadonceAnim", &shotgun::reloadonceAnim);
  m.field("reloadlastAnim", &shotgun::reloadlastAnim);
  m.field("pumpAnim", &shotgun::pumpAnim);
}

void shotgun::Awake() {
  genericShooter::Awake();
  AddClips({toreloadAnim, reloadonceAnim, reloadlastAnim, pumpAnim});
}

void shotgun::OnDisable() {
  // Putting the gun away ends the shot's sequence; the next draw may fire again.
  shooting_ = false;
  genericShooter::OnDisable();
}

void shotgun::fire() {
  // The shot and its pump are one step: no second shot between the two clips.
  if (!ReadyToShoot() || shooting_) return;
  Kick(-0.05f, -0.01f);
  shooting_ = true;
  StartSequence("ShotSequence", ShotSequence());
}

dt::Sequence shotgun::ShotSequence() {
  StartSequence("MuzzleFlash", MuzzleFlash(muzzle, muzzlesmoke));
  HitScanShot(muzzle);
  PlayFireSound(fireAudioSource.get(), fireSound, 0.1f);
  PlayClip(fireAnim, fireAnimSpeed);
  // Decided before the round is taken off: with 2 loaded one is left to chamber, so the gun pumps;
  // with 1 loaded it is now empty and the pump is skipped.
  const bool pump = currentammo >= 2;
  currentammo -= 1;
  // The store gets loaded plus carried rounds: 4 left in the gun and 10 in reserve are kept as 14.
  if (weaponselector* inv = inventory.get()) inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  co_await Wait(Length(fireAnim));
  // Checked after the wait, because a reload that began during the fire clip would otherwise have
  // its clips overridden by the pump.
  if (pump && !isreloading) {
    PlayOnce(pumpSound);
    PlayClip(pumpAnim);
    StartSequence("ShellSequence", ShellSequence(shellejectdelay, shellPos));
    co_await Wait(Length(pumpAnim));
  }
  shooting_ = false;
}

void shotgun::StartReload() {
  StartSequence("ReloadSequence", ShellByShell());
}

dt::Sequence shotgun::ShellByShell() {
  canaim = false;
  isreloading = true;
  // With canswitch off, weaponselector ignores the "Inventory" button, so the gun can't be
  // holstered by it halfway through.
  if (weaponselector* inv = inventory.get()) inv->canswitch = false;
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = false;
  PlayClip(toreloadAnim);
  co_await Wait(Length(toreloadAnim));
  while (currentammo < clipSize && ammo > 0) {
    PlayClip(reloadonceAnim);
    PlayOnce(reloadonceSound);
    if (dt::GameObject* h = handshell.get()) h->SetActive(true);
    // The two waits share out one clip: at 1 s long, the round counts as loaded and the hand's
    // shell vanishes at 0.4 s, and the remaining 0.6 s finishes the movement.
    co_await Wait(Length(reloadonceAnim) * kShellInHand);
    MoveRounds(1);
    if (dt::GameObject* h = handshell.get()) h->SetActive(false);
    co_await Wait(Length(reloadonceAnim) * (1 - kShellInHand));
  }
  PlayOnce(reloadlastSound);
  PlayClip(reloadlastAnim);
  StartSequence("ShellSequence", ShellSequence(kLastCaseDelay * shellejectdelay, shellPos));
  co_await Wait(Length(reloadlastAnim));
  ReopenAfterReload();
}

REGISTER_COMPONENT(shotgun);
