#pragma once
// The belt-fed machine gun: the last eight rounds of its belt show on the gun and vanish
// shot by shot, the kick goes either way, and a short belt takes the quicker reload.
#include "player/genericShooter.h"

class machinegun : public genericShooter {
 public:
  static constexpr int kBelt = 8;

  const dt::AudioClip* fireSound = nullptr;
  const dt::AudioClip* reload2Sound = nullptr;
  const dt::AnimationClip* reload2Anim = nullptr;
  // The belt's last rounds, bullet1 nearest the gun.
  dt::Ref<dt::GameObject> bullet1, bullet2, bullet3, bullet4, bullet5, bullet6, bullet7, bullet8;
  dt::Ref<dt::GameObject> nextbullet;  // vanishes at the next shot
  float smoothdamping = 2;

  static void Describe(dt::Meta<machinegun>& m);

  void Awake() override;
  void fire() override;

 protected:
  void AfterPose() override;
  void StartReload() override;

 private:
  dt::Ref<dt::GameObject>& Round(int number);
  void ShowRound(int number, bool show);
};
