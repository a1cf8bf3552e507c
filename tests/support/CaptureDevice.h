#pragma once
// An audio output the test pulls from by hand, as a sound card's callback would.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace dt::test {

class CaptureDevice final : public AudioDevice {
 public:
  bool Open(AudioMixer& mixer, std::string*) override {
    mixer_ = &mixer;
    return true;
  }
  void Close() override { mixer_ = nullptr; }
  bool audible() const override { return true; }
  const char* name() const override { return "capture"; }

  // The next `frames` interleaved stereo frames, mixed at `sampleRate`.
  std::vector<float> Pull(int frames, int sampleRate) {
    std::vector<float> out(static_cast<std::size_t>(frames) * AudioMixer::kChannels);
    mixer_->Mix(out.data(), frames, sampleRate);
    return out;
  }
  // The loudest sample of the next `frames`.
  float PullPeak(int frames, int sampleRate) {
    float m = 0;
    for (float v : Pull(frames, sampleRate)) m = std::max(m, std::abs(v));
    return m;
  }

 private:
  AudioMixer* mixer_ = nullptr;
};

}  // namespace dt::test
