#include "app/Game.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Demo.h"
#include "app/Fail.h"
#include "app/GameClock.h"
#include "app/HeadlessRun.h"
#include "app/PrivateDataDir.h"
#include "app/Recording.h"
#include "app/RunMode.h"
#include "app/SceneAnnouncer.h"
#include "app/WindowedRun.h"
#include "app/pilot/GamePilot.h"
#include "frontend/settings/PcSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/render/ParticlePhysics.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "services/Analytics.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/LockInApps.h"
#include "state/SceneId.h"

namespace dt {

namespace {
// The data directory's copy of the last run's whole log, debug lines and all.
constexpr const char* kLogFile = "last-run.log";

// Opens the data directory, the run's log file in it and the settings store, and runs the
// first-run set-up; false (with the message said) when the directory cannot be used.
bool OpenSavedState(const CommandLine& cl, GameState& state) {
  std::optional<std::filesystem::path> override;
  if (!cl.dataDir.empty()) override = cl.dataDir;
  DataDirectory::Resolved dir = DataDirectory::Resolve(override);
  if (!dir.Ok()) {
    Fail(dir.error);
    return false;
  }
  // Before anything in it is touched: a second copy of the game must not write there.
  if (std::string error = DataDirectory::Lock(dir.path); !error.empty()) {
    Fail(error);
    return false;
  }
  // Opened first, so the store's own messages are kept in it too.
  const std::string logError = Log::OpenFile((dir.path / kLogFile).string());
  if (std::string error = SettingsStore::Open(dir.path); !error.empty()) {
    Fail(error);
    return false;
  }
  if (!logError.empty()) Log::Say("the debug log is not kept (" + logError + ")");
  Analytics::SetDirectory(dir.path);
  // Before any scene reads the store: a start straight into a menu or a level must not skip it.
  LockInApps::RunFirstTimeSetup(state);
  // The player's sound, look, display and bindings, before a window or a sound plays.
  PcSettings::Instance().Load();
  return true;
}

// Closes the run's log file on every way out of the run.
struct LogFileGuard {
  LogFileGuard() = default;
  LogFileGuard(const LogFileGuard&) = delete;
  LogFileGuard& operator=(const LogFileGuard&) = delete;
  ~LogFileGuard() { Log::CloseFile(); }
};

}  // namespace

int RunGame(const CommandLine& cl) {
  // Every screen's buttons name scenes by id: a build list that moved one fails here, not
  // at the first button that leads to the wrong screen.
  if (std::string error; !CheckSceneIds(&error)) return Fail(error);
  if (ChooseRunMode(cl) == RunMode::Demo) return RunDemo(cl);
  if (cl.seed) Random::InitState(*cl.seed);
  const LogFileGuard logFile;
  // A game that plays itself keeps its progress apart from the player's, unless told where.
  std::optional<PrivateDataDir> pilotDir;
  CommandLine opened = cl;
  if (cl.pilot && cl.dataDir.empty()) {
    pilotDir.emplace(std::filesystem::path{}, "downtown-pilot-");
    if (!pilotDir->ok()) return Fail(pilotDir->error());
    opened.dataDir = pilotDir->path().string();
    Log::Say("pilot: the game plays itself; saved progress is not touched");
  }
  // The run's game state; the world made below reaches it through its service slot.
  GameState state;
  if (!OpenSavedState(opened, state)) return 1;
  if (cl.level > 0) state.manager().CurrentLevel = cl.level;

  std::optional<InputScript> script;
  if (!cl.script.empty()) {
    std::string error;
    script = InputScript::Load(cl.script, &error);
    if (!script) return Fail(error);
  }

  auto ownedClock = std::make_unique<GameClock>();
  GameClock& clock = *ownedClock;
  World world(std::move(ownedClock));
  world.SetService(&state);
  ParticlePhysics::Install(world);           // bullets and sparks hit what physics holds
  PcSettings::Instance().ApplySound(world);  // the player's volumes, read at start
  // Declared after the world: the window (and its GL objects) goes first.
  std::unique_ptr<GameWindow> window;
  const bool screenshot = !cl.screenshot.empty();
  if (!cl.headless) window = OpenGameWindow(cl, world);
  if (screenshot && !window)
    return Fail(cl.headless ? "--screenshot needs a window; drop --headless"
                            : "--screenshot needs a window and none could be opened");
  AttachRunInput(world, std::move(script), !cl.record.empty());

  std::string error;
  // A level asked for on the command line is played at once.
  const int scene = cl.sceneGiven  ? cl.scene
                    : cl.level > 0 ? BuildIndex(SceneId::Gameplay)
                                   : BuildIndex(SceneId::Loading);
  if (!world.LoadSceneNow(scene, &error)) return Fail(error);
  SceneAnnouncer scenes(world);
  std::optional<GamePilot> pilot;
  if (cl.pilot) pilot.emplace(world, cl.level);

  int status = window ? RunWindowed(cl, world, clock, *window, scenes, pilot ? &*pilot : nullptr)
                      : RunHeadless(cl, world, scenes, pilot ? &*pilot : nullptr);
  // A watcher may close the window before the end; a road the pilot could not finish fails.
  if (pilot && status == 0 && pilot->Finished() && !pilot->Won())
    status = Fail("the pilot could not finish the game");
  if (!cl.record.empty())
    if (const int s = SaveRecording(world, cl.record)) status = s;
  world.Quit();
  if (window) PcSettings::Instance().RememberWindow();
  // Progress that cannot be written is lost: that is a failed run.
  if (!SettingsStore::Instance().Save())
    status = Fail("the progress of this run could not be saved to " +
                  SettingsStore::Instance().FilePath().string());
  if (window) window->Close();
  Log::Say("ran " + std::to_string(world.time().frameCount) + " frames");
  return status;
}

}  // namespace dt
