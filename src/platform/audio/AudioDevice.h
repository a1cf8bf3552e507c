#pragma once
// A sound output. Once open, the device pulls mixed samples from the mixer on its own
// thread (an SDL audio callback, say); the game never pushes samples.
#include <string>

namespace dt {

class AudioMixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts pulling from `mixer`, which outlives the device. False with `error` set when no
  // output can be opened (no sound card).
  virtual bool Open(AudioMixer& mixer, std::string* error) = 0;
  virtual void Close() = 0;
  // False for outputs nobody hears: the audio system then skips the mixer's work.
  virtual bool audible() const = 0;
  virtual const char* name() const = 0;
};

// Headless runs, tests, machines without sound: opens always, plays nothing.
class SilentAudioDevice final : public AudioDevice {
 public:
  bool Open(AudioMixer&, std::string*) override { return true; }
  void Close() override {}
  bool audible() const override { return false; }
  const char* name() const override { return "silent"; }
};

}  // namespace dt
