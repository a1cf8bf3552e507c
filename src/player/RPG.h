#pragma once
// The rocket launcher: each shot sends off a rocket object from the launcher's mouth
// instead of a hit-scan, hides the rocket loaded in it until the reload puts one back,
// and reloads only when empty.
#include "player/genericShooter.h"

class RPG : public genericShooter {
 public:
  const dt::AudioClip* fireSound = nullptr;
  dt::Ref<dt::GameObject> rocket;  // the rocket visible in the launcher
  const dt::Template* projectile = nullptr;
  dt::Ref<dt::GameObject> projectilePos;
  int ammoToReload = 1;

  static void Describe(dt::Meta<RPG>& m);

  void fire() override;

 protected:
  bool ReloadButtonWorks() const override { return false; }
  void StartReload() override;
  void RoundsLoaded() override;
  void HandToHitScan() override {}
};
