#include "app/Game.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace dt {

int RunGame(const CommandLine& cl) {
  if (cl.seed) Random::InitState(*cl.seed);
  bool headless = cl.headless;
  if (!headless) {
    // The window comes with the renderer; until then every run is the headless game.
    Log::Info("no window support in this build: running headless");
    headless = true;
  }
  World world(std::make_unique<FixedClock>(1.0 / 60.0));
  std::string error;
  if (!world.LoadSceneNow(cl.scene, &error)) {
    std::fprintf(stderr, "downtown: %s\n", error.c_str());
    return 1;
  }
  Log::Info("scene " + std::to_string(cl.scene) + " loaded: " + world.activeSceneName());
  const long frames = cl.frames >= 0 ? cl.frames : 600;
  for (long f = 0; f < frames && !world.quitRequested(); ++f) {
    world.Tick();
    if (!world.lastLoadError().empty()) {
      std::fprintf(stderr, "downtown: %s\n", world.lastLoadError().c_str());
      return 1;
    }
  }
  world.Quit();
  Log::Info("ran " + std::to_string(Time::frameCount) + " frames");
  return 0;
}

}  // namespace dt
