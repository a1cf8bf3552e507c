#pragma once
// A patrol guard's gun: muzzle flashes and the gunshot at a fixed rate, aimed at the
// player's head. It shows the shooting; it does not hurt anyone.
#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {
class AudioSource;
class ParticleSystem;
}  // namespace dt

class GunScript : public dt::Behaviour {
 public:
  float Range = 100;  // not consulted
  dt::Ref<dt::ParticleSystem> MuzzleFlash;
  dt::Ref<dt::ParticleSystem> finalFlash;
  const dt::Template* Impact = nullptr;       // not consulted
  const dt::Template* FinalImpact = nullptr;  // not consulted
  const dt::Template* Bullet = nullptr;       // not consulted
  const dt::Template* finalBullet = nullptr;  // not consulted
  float FireRate = 15;                        // shots per second
  const dt::AudioClip* FireSound = nullptr;

  static void Describe(dt::Meta<GunScript>& m);

  void Start() override;
  // One visual shot if the fire interval has passed: `check` picks the ordinary flash,
  // otherwise the last-breath one.
  void Shoot(bool check);

  int shotsFired() const { return shotsFired_; }
  dt::Vector3 aimPoint() const { return aimPoint_; }

 private:
  float nextTimeToFire_ = 0;
  dt::Ref<dt::AudioSource> audio_;
  dt::Vector3 aimPoint_;
  int shotsFired_ = 0;
};
