/*
 * Turns each permitted call of Shoot into one gunshot sound and one muzzle flash, turned towards a
 * point 2 units above the player's position. Start fetches the audio source and gives it the clip,
 * so it has to run before the first shot can be heard.
 */
#include "ai/GunScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "state/GameManager.h"
#include "state/LevelLink.h"

void GunScript::Describe(dt::Meta<GunScript>& m) {
  m.field("Range", &GunScript::Range);
  m.field("MuzzleFlash", &GunScript::MuzzleFlash);
  m.field("finalFlash", &GunScript::finalFlash);
  m.field("Impact", &GunScript::Impact);
  m.field("FinalImpact", &GunScript::FinalImpact);
  m.field("Bullet", &GunScript::Bullet);
  m.field("finalBullet", &GunScript::finalBullet);
  m.field("FireRate", &GunScript::FireRate);
  m.field("FireSound", &GunScript::FireSound);
}

void GunScript::Start() {
  audio_ = gameObject().GetComponent<dt::AudioSource>();
  if (dt::AudioSource* a = audio_.get()) a->clip = FireSound;
}

void GunScript::Shoot(bool check) {
  if (worldTime().time < nextTimeToFire_) return;
  LevelLink* level = GameManager::Of(world()).Level();
  dt::GameObject* player = level ? level->Player() : nullptr;
  // Leaves before the timer moves, so a call without a player costs no shot.
  if (!player) return;
  aimPoint_ = player->transform().position() + dt::Vector3(0, 2, 0);
  // A rate of 15 gives about 0.067 s between shots; a rate of 0 or less lets every call through.
  nextTimeToFire_ = worldTime().time + (FireRate > 0 ? 1.0f / FireRate : 0.0f);
  ++shotsFired_;
  if (dt::AudioSource* a = audio_.get()) a->Play();
  if (dt::ParticleSystem* flash = (check ? MuzzleFlash : finalFlash).get()) {
    flash->transform().LookAt(aimPoint_);
    flash->Play();
  }
}

REGISTER_COMPONENT(GunScript);
