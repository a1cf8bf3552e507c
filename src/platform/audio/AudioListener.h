#pragma once
// The ears of the scene (usually on the main camera). The world's pause and volume
// switches are the AudioSystem's.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class AudioSystem;

class AudioListener final : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(Meta<AudioListener>&) {}

 private:
  AudioSystem* system_ = nullptr;
};

}  // namespace dt
