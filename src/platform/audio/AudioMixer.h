#pragma once
// Mixes the sounding voices into stereo samples for an output device. The game thread
// submits the voices once per frame; the device's thread pulls samples whenever it needs
// them, so each voice keeps its own cursor here between submissions.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace dt {

class AudioClip;

// Decoded samples of a clip: interleaved, -1..1.
struct Pcm {
  int sampleRate = 48000;
  int channels = 1;  // 1 or 2
  std::vector<float> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

struct VoiceParams {
  std::uint64_t id = 0;  // new id: a new playback from `position`
  const AudioClip* clip = nullptr;
  float position = 0;  // seconds into the clip, read when the voice starts
  float gain = 1;
  float pan = 0;  // -1 left .. 1 right
  float pitch = 1;
  bool loop = false;
  bool paused = false;
};

class AudioMixer {
 public:
  static constexpr int kChannels = 2;

  AudioMixer();
  // Gives a clip its samples (the loader of the windowed build). Clips without samples mix
  // as silence.
  void SetPcm(const AudioClip* clip, std::shared_ptr<const Pcm> pcm);
  void ClearPcm();

  // Game thread: every voice that should sound now. Known ids keep their cursor and take
  // the new gain, pan, pitch and pause; ids no longer listed stop.
  void Submit(const std::vector<VoiceParams>& voices);
  // Device thread: writes `frames` interleaved stereo frames at `sampleRate`.
  void Mix(float* out, int frames, int sampleRate);
  int voiceCount();

 private:
  struct Playing {
    VoiceParams params;
    std::shared_ptr<const Pcm> pcm;
    double cursor = 0;  // in the clip's frames
    bool done = false;
  };
  std::mutex mutex_;
  std::vector<Playing> playing_, next_;
  std::unordered_map<const AudioClip*, std::shared_ptr<const Pcm>> pcm_;
};

}  // namespace dt
