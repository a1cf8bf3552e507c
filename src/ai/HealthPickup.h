#pragma once
// A health pack: the player who walks into it gets 50 health back, and it is gone. A driven
// vehicle (tagged "Player" too) or anyone else leaves it lying.
#include "platform/core/Reflection.h"

namespace dt {
class AudioSource;
}
class playercontroller;

class HealthPickup : public dt::Behaviour {
 public:
  dt::Ref<dt::AudioSource> audio;

  static void Describe(dt::Meta<HealthPickup>& m);

  void OnTriggerEnter(dt::Collider& other) override;

 private:
  dt::Ref<playercontroller> player;
};
