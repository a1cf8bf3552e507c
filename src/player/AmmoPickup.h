#pragma once
// Rounds lying about: the player who walks in takes them for the weapon in hand.
#include "platform/core/GameObject.h"

namespace dt {
class AudioSource;
}

class weaponselector;

class AmmoPickup : public dt::Behaviour {
 public:
  dt::Ref<weaponselector> inventory;
  dt::Ref<dt::AudioSource> audio;
  int rounds = 0;  // added to the reserve of the weapon in hand

  static void Describe(dt::Meta<AmmoPickup>& m);

  void Start() override;
  void OnTriggerEnter(dt::Collider& other) override;

 private:
  bool taken_ = false;
};
