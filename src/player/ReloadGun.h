#pragma once
// The auto-reload assist of the gameplay screen: on from the scene's start while charges
// remain, it lets the listed firearms reload an empty magazine by themselves (each reload
// then uses up a charge) and turns that off for good once the charges are gone.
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
