#pragma once
// An ejected cartridge case: clinks once per landing (not over its own sound), moves to
// the layer it should rest on, and goes after its lifetime.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace dt {
class AudioSource;
}

class shell : public dt::Behaviour {
 public:
  float waitTime = 2;
  dt::Ref<dt::AudioSource> myAudioSource;
  std::vector<const dt::AudioClip*> shellsounds;
  int desiredmask = 0;  // layers a landed case may lie on; the lowest is taken

  static void Describe(dt::Meta<shell>& m);

  void Start() override;
  void OnCollisionEnter(const dt::Collision& collision) override;
};
