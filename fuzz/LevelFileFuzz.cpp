// libFuzzer target: level file text (data/levels) instanced by a scene the way the gameplay
// scene instances each level, so the text goes through the template path: its objects get
// the instance's ids, a single root and the template rules of their components. Bad data
// must come back as one message; nothing may crash, hang or leak. With DT_FUZZ_ACTIVATE=1
// a level that loads is also put into the world and run for a frame.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "state/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool activate = [] {
    dt::Log::SetQuiet(true);
    // The level's own templates and assets come from the source tree.
    dt::AssetRegistry::Get().SetRoot(DOWNTOWN_DATA_DIR);
    const char* v = std::getenv("DT_FUZZ_ACTIVATE");
    return v && *v == '1';
  }();
  // Activated objects wake as in the game, which gives each world its game state.
  static GameState state;
  static dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
  static const bool served = (world.SetService(&state), true);
  (void)served;
  static const std::string kScene =
      R"({"name": "fuzz", "objects": [{"id": "level", "template": "levels/fuzz"}]})";
  // Parsed as the registry parses a level file it reads.
  const nlohmann::json level = nlohmann::json::parse(data, data + size, nullptr, false);
  if (level.is_discarded()) return 0;
  dt::AssetRegistry::Get().AddTemplate("levels/fuzz", level);
  dt::SceneDoc doc;
  std::string error;
  if (!dt::SceneLoader::ParseDoc(kScene, "fuzz.json", &doc, &error)) __builtin_trap();
  auto scene = dt::SceneLoader::Prepare(world, doc.file, doc, &error);
  if (!scene) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (activate) {
    world.Adopt(dt::SceneLoader::Detach(world, *scene));
    world.Tick();
    world.UnloadScene();
  }
  return 0;
}
