#pragma once
// Keeps the world's sounding sources moving and feeds the output device. Sources advance
// at the start of each frame by that frame's real time (unscaled: the time scale does not
// slow sound), unless the system's pause is set; advancing before the frame's hooks
// means a sound started anywhere in frame N has played exactly one frame's time in N+1.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"

namespace dt {

class AudioSource;
class AudioListener;

class AudioSystem final : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Halts every source's playback where it is (the game's pause); sources with
  // ignoreListenerPause go on.
  bool pause = false;
  // Master volume, 0..1.
  float volume = 1;
  // Under the master: music sources (AudioSource::music) play at musicVolume, every other
  // source at effectsVolume, so the two can be set apart. 0..1.
  float musicVolume = 1;
  float effectsVolume = 1;

  void PollInput() override;
  int Order() const override { return -100; }

  // Replaces the output device. One that fails to open is reported (false, `error`) and
  // the silent device takes its place.
  bool SetDevice(std::unique_ptr<AudioDevice> device, std::string* error = nullptr);
  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return mixer_; }
  // Sources with something to play (tests, debugging).
  std::size_t playingCount() const { return playing_.size(); }
  // The listener sounds are heard from: the first enabled one, or nullptr.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

  // --- for AudioSource and AudioListener ---
  void Track(AudioSource& s);
  void Untrack(AudioSource& s);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);

 private:
  void Publish();

  World& world_;
  AudioMixer mixer_;  // declared first: the device's thread may pull from it until closed
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> playing_;
  std::vector<AudioListener*> listeners_;
  std::vector<VoiceParams> voices_;
};

}  // namespace dt
