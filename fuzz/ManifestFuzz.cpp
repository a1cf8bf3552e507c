// libFuzzer target: asset manifest text through the registry and the sound loader's pass
// over it. A bad manifest or record is one message; nothing may crash, hang or leak.
#include <cstdint>
#include <string>

#include "FuzzDataRoot.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/window/SoundSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    dt::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  const std::string& root = dt::fuzz::DataRoot();
  dt::fuzz::WriteFile(root + "/assets/manifest.json", data, size);
  dt::AssetRegistry& registry = dt::AssetRegistry::Get();
  registry.SetRoot(root);
  std::string error;
  registry.Find("materials/crossing", &error);
  if (const auto* m = registry.Find<dt::Material>("materials/crossing")) {
    (void)m->Text("texture");
    (void)m->Number("tile", 4);
  }
  // Clips without a recording are synthesised: keep them short.
  dt::AudioMixer mixer;
  error.clear();
  dt::LoadGameSounds(mixer, root, &error);
  return 0;
}
