#pragma once
// The blast of a grenade or a rocket, once at its start: pushes the bodies in its radius,
// sends "Damage" to everything there and removes its object after a while. Its effect and
// sound play from the object's own particle system and audio source.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace dt {
class AudioSource;
class Collider;
}  // namespace dt

class explosionForce : public dt::Behaviour {
 public:
  float radius = 5;
  float power = 200;
  float waitTime = 5;
  float damage = 150;
  std::vector<const dt::AudioClip*> explodeSounds;
  dt::Vector3 myrotation;
  bool isPlayerFired = false;

  static void Describe(dt::Meta<explosionForce>& m);

  void Start() override;

 private:
  void RearrangeSounds();

  dt::Ref<dt::AudioSource> myaudio;
};
