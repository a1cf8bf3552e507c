// libFuzzer target: scene file text through the loader. Bad data must come back as one
// message naming the file; nothing may crash, hang or leak. With DT_FUZZ_ACTIVATE=1 a
// scene that loads is also put into the world and run for a frame, which reaches the
// components' creation hooks with whatever the data set.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "state/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool activate = [] {
    dt::Log::SetQuiet(true);
    // The fuzzers live apart from the game's binary: templates come from the source tree.
    dt::AssetRegistry::Get().SetRoot(DOWNTOWN_DATA_DIR);
    const char* v = std::getenv("DT_FUZZ_ACTIVATE");
    return v && *v == '1';
  }();
  // Activated objects wake as in the game, which gives each world its game state.
  static GameState state;
  static dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
  static const bool served = (world.SetService(&state), true);
  (void)served;
  const std::string text(reinterpret_cast<const char*>(data), size);
  dt::SceneDoc doc;
  std::string error;
  if (!dt::SceneLoader::ParseDoc(text, "fuzz.json", &doc, &error)) {
    if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    return 0;
  }
  auto scene = dt::SceneLoader::Prepare(world, doc.file, doc, &error);
  if (!scene) {
    if (error.rfind("fuzz.json", 0) != 0) __builtin_trap();
    return 0;
  }
  if (activate) {
    world.Adopt(dt::SceneLoader::Detach(world, *scene));
    world.Tick();
    world.UnloadScene();
  }
  return 0;
}
