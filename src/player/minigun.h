#pragma once
// The minigun: holding fire raises it into the aim pose and spins the barrels up; it fires
// only once they turn fast enough, with a servo whine that follows their speed.
#include "player/genericShooter.h"

class minigun : public genericShooter {
 public:
  static constexpr float kFiringSpeed = 500;   // degrees per second the barrels must reach
  static constexpr float kServoSpeed = 0.35f;  // below this the servo falls silent

  dt::Ref<dt::AudioSource> servoAudioSource;
  const dt::AudioClip* servosound = nullptr;
  const dt::AudioClip* fireSound = nullptr;
  dt::Ref<dt::GameObject> barrels;
  dt::Vector3 barrelrotatedirection{0, 0, 1};
  float barrelsrotatespeed = 0;
  float wantedspeed = 0;
  float wantedpitch = 0.3f;
  float pitchspeed = 0.3f;
  bool canfire2 = true;  // the gate of grenades and melee
  int ammoToReload = 20;
  float nextshot = 0;
  float shotinterval = 0.2f;
  float smoothdamping = 2;

  static void Describe(dt::Meta<minigun>& m);

  void fire() override;

 protected:
  void PoseStep(bool running, float d) override;
  void AfterPose() override;
  bool CanThrowOrStrike() const override { return canfire2; }
};
