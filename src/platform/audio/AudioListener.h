#pragma once
// The ears of the scene (usually on the main camera), and the global audio switches.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class AudioSystem;

class AudioListener final : public Behaviour {
 public:
  // Halts every source's playback where it is (the game's pause); sources with
  // ignoreListenerPause go on. Reset when the world's audio system goes.
  static inline bool pause = false;
  // Master volume, 0..1.
  static inline float volume = 1;
  // Under the master: music sources (AudioSource::music) play at musicVolume, every other
  // source at effectsVolume, so the two can be set apart. 0..1.
  static inline float musicVolume = 1;
  static inline float effectsVolume = 1;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(Meta<AudioListener>&) {}

 private:
  AudioSystem* system_ = nullptr;
};

}  // namespace dt
