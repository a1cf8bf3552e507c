// Bakes the navigation mesh of scenes into data/nav/<scene name>.navmesh, from their
// geometry as it stands when the scene has loaded (what the game hashes and loads then).
// Run by `make scenes`: navbake [--data-root DIR] [scenes/<file>.json ...]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "state/GameState.h"

int main(int argc, char** argv) {
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-root" && i + 1 < argc) {
      dt::AssetRegistry::Get().SetRoot(argv[++i]);
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "usage: navbake [--data-root DIR] [scenes/<file>.json ...]\n");
      return 2;
    } else {
      scenes.push_back(arg);
    }
  }
  if (scenes.empty()) scenes.push_back("scenes/gameplay.json");
  int failed = 0;
  for (const std::string& scene : scenes) {
    // The scene's components wake as in the game, which gives each world its game state.
    GameState state;
    dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
    world.SetService(&state);
    std::string error;
    const std::string file = dt::AssetRegistry::Get().root() + "/" + scene;
    if (!world.LoadSceneFile(file, &error)) {
      std::fprintf(stderr, "navbake: %s\n", error.c_str());
      ++failed;
      continue;
    }
    auto& nav = world.System<dt::NavMeshSystem>();
    const std::string out = dt::NavMeshSystem::BakePath(world.activeSceneName());
    if (!nav.Build(nav.settings()) || !nav.SaveBake(out, &error)) {
      std::fprintf(stderr, "navbake: %s: %s\n", scene.c_str(),
                   error.empty() ? "the mesh could not be built" : error.c_str());
      ++failed;
      continue;
    }
    std::printf("navbake: %s -> %s (%d polygons)\n", scene.c_str(), out.c_str(),
                nav.polygonCount());
    world.UnloadScene();
  }
  return failed ? 1 : 0;
}
