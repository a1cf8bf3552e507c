#pragma once
// The game's sounds: each clip of the asset manifest plays its recording, data/<clip
// name>.ogg or .wav (or the file its "file" key names). A clip without one, or whose file
// cannot be read, gets samples of its length made up from a recipe picked by its "synth"
// key, or else by words in its name ("gunshot", "step", "engine", "music"...).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioMixer.h"

namespace dt {

enum class SynthKind {
  Gunshot,
  Footstep,
  Hurt,
  Engine,
  Click,
  Coins,
  Music,
  Success,
  Failure,
  Explosion,
  Reload,
  Beep
};

class SoundSynth {
 public:
  static constexpr int kSampleRate = 48000;

  // The recipe for a clip: `synthKey` ("gunshot", "music"...) when it names one, else the
  // first recipe whose words appear in `clipName`; Beep when nothing matches.
  static SynthKind KindFor(std::string_view clipName, std::string_view synthKey);
  // Mono samples of `seconds` (at least one frame). Looping kinds (engine, music) end where
  // they began, so a loop has no click. The same seed gives the same samples.
  static Pcm Generate(SynthKind kind, float seconds, std::uint32_t seed,
                      int sampleRate = kSampleRate);
};

// Gives every sound of the manifest under `dataRoot` its samples in `mixer`. Returns how
// many clips got samples; a WAV that cannot be read is logged and falls back to a recipe.
int LoadGameSounds(AudioMixer& mixer, const std::string& dataRoot, std::string* error);

}  // namespace dt
