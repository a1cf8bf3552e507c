#pragma once
// A grenade lying about: the player who walks in carries one more.
#include "platform/core/GameObject.h"

namespace dt {
class AudioSource;
}

class weaponselector;

class grenadepickup : public dt::Behaviour {
 public:
  dt::Ref<weaponselector> inventory;
  dt::Ref<dt::AudioSource> audio;

  static void Describe(dt::Meta<grenadepickup>& m);

  void Start() override;
  void OnTriggerEnter(dt::Collider& other) override;

 private:
  bool taken_ = false;
};
