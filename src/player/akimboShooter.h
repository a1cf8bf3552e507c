#pragma once
// Paired pistols: the firearm with a gun in each hand, the shots alternating strictly
// between them, each gun with its own muzzle, flash, case port, clip and fire sound.
#include "player/genericShooter.h"

class akimboShooter : public genericShooter {
 public:
  dt::Ref<dt::AudioSource> fireAudioSource1;
  dt::Ref<dt::AudioSource> fireAudioSource2;
  const dt::AudioClip* fireSound = nullptr;
  const dt::AnimationClip* fireAnim1 = nullptr;
  const dt::AnimationClip* fireAnim2 = nullptr;
  dt::Ref<dt::GameObject> shellPos1;
  dt::Ref<dt::GameObject> shellPos2;
  dt::Ref<dt::GameObject> muzzle1;
  dt::Ref<dt::GameObject> muzzlesmoke1;
  dt::Ref<dt::GameObject> muzzle2;
  dt::Ref<dt::GameObject> muzzlesmoke2;
  bool fireleft = false;  // the next shot uses the second gun
  float smoothdamping = 2;

  static void Describe(dt::Meta<akimboShooter>& m);

  void Awake() override;
  void fire() override;
};
