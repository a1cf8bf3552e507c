// libFuzzer target: an Ogg Vorbis file through the game's sound loader, as the recording
// of a clip in the manifest. A damaged file is one logged message and the synthesised
// stand-in; nothing may crash, hang or leak.
#include <cstdint>
#include <string>

#include "FuzzDataRoot.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/window/SoundSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = dt::fuzz::DataRoot();
  static const bool ready = [&root] {
    dt::Log::SetQuiet(true);
    std::ofstream(root + "/assets/manifest.json")
        << R"({"assets": {"sounds/fuzz": {"type": "AudioClip", "length": 0.1}}})";
    dt::AssetRegistry::Get().SetRoot(root);
    return true;
  }();
  (void)ready;
  dt::fuzz::WriteFile(root + "/sounds/fuzz.ogg", data, size);
  dt::AudioMixer mixer;
  std::string error;
  if (dt::LoadGameSounds(mixer, root, &error) != 1) __builtin_trap();
  return 0;
}
