#include "app/Game.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SettingsStore.h"
#include "services/Analytics.h"
#include "state/GameManager.h"

namespace dt {

namespace {
// Opens the data directory and the settings store; false (with the message printed) when
// the directory cannot be used.
bool OpenSavedState(const CommandLine& cl) {
  std::optional<std::filesystem::path> override;
  if (!cl.dataDir.empty()) override = cl.dataDir;
  DataDirectory::Resolved dir = DataDirectory::Resolve(override);
  if (!dir.Ok()) {
    std::fprintf(stderr, "downtown: %s\n", dir.error.c_str());
    return false;
  }
  std::string error = SettingsStore::Open(dir.path);
  if (!error.empty()) {
    std::fprintf(stderr, "downtown: %s\n", error.c_str());
    return false;
  }
  Analytics::SetDirectory(dir.path);
  return true;
}
}  // namespace

int RunGame(const CommandLine& cl) {
  if (cl.seed) Random::InitState(*cl.seed);
  if (!OpenSavedState(cl)) return 1;
  if (cl.level > 0) GameManager::Instance().CurrentLevel = cl.level;
  bool headless = cl.headless;
  if (!headless) {
    // The window comes with the renderer; until then every run is the headless game.
    Log::Info("no window support in this build: running headless");
    headless = true;
  }
  World world(std::make_unique<FixedClock>(1.0 / 60.0));
  std::string error;
  const int scene = cl.sceneGiven ? cl.scene : 0;
  if (!world.LoadSceneNow(scene, &error)) {
    std::fprintf(stderr, "downtown: %s\n", error.c_str());
    return 1;
  }
  Log::Info("scene " + std::to_string(scene) + " loaded: " + world.activeSceneName());
  const long frames = cl.frames >= 0 ? cl.frames : 600;
  for (long f = 0; f < frames && !world.quitRequested(); ++f) {
    world.Tick();
    if (!world.lastLoadError().empty()) {
      std::fprintf(stderr, "downtown: %s\n", world.lastLoadError().c_str());
      return 1;
    }
  }
  world.Quit();
  SettingsStore::Instance().Save();
  Log::Info("ran " + std::to_string(Time::frameCount) + " frames");
  return 0;
}

}  // namespace dt
