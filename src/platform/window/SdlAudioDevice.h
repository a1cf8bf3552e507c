#pragma once
// Sound through SDL: 48 kHz stereo float, pulled from the mixer on SDL's audio thread.
// Where no sound card answers it falls back to SDL's dummy driver (the callback still
// runs, so timing behaves as with a card) and reports itself as not audible.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace dt {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;

  bool Open(AudioMixer& mixer, std::string* error) override;
  void Close() override;
  bool audible() const override;
  const char* name() const override;
  // Halts and resumes the output (the window lost or regained focus).
  void SetPaused(bool paused);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
