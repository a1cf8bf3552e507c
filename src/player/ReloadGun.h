#pragma once
// The auto-reload assist of the gameplay screen: on from the scene's start while charges
// remain, it switches the listed firearms' automatic reload on (each reload they start then
// uses up a charge) and off for good once the charges are gone. The firearms reload an
// empty magazine whether it is on or not; the launcher, whose reload is its own, is not
// listed.
#include <vector>

#include "platform/core/GameObject.h"

class genericShooter;

class ReloadGun : public dt::Behaviour {
 public:
  std::vector<dt::Ref<genericShooter>> guns;
  bool isAutoReload = false;

  static void Describe(dt::Meta<ReloadGun>& m);

  void Start() override;
  void Update() override;
  // Asks the firearm in hand to reload (a button of the screen).
  void Reload();

 private:
  void SetGuns(bool on);
};
