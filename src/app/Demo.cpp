#include "app/Demo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/PrivateDataDir.h"
#include "app/pilot/LevelPilot.h"
#include "level/LevelManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/ParticlePhysics.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state/SceneId.h"

namespace dt {

namespace {
constexpr double kFrame = 1.0 / 60.0;
// Long enough for the pilot to finish the level's clock budget, short enough for a demo.
constexpr long kMaxFrames = 60L * 240;
// Frames run after the outcome: the completion panel and its reward come 2 s after a win.
constexpr long kOutcomeFrames = 60L * 4;
}  // namespace

int RunDemo(const CommandLine& cl) {
  const int level = Application::settings().demoLevel;
  Log::Say("no display: playing the demo, level " + std::to_string(level) +
           " by the level pilot (saved progress is not touched)");
  const PrivateDataDir dir({}, "downtown-demo-");
  if (!dir.ok()) {
    Log::SayError("downtown: " + dir.error());
    return 1;
  }
  // Kept with the demo's throw-away data; closed before that goes.
  const std::string logError = Log::OpenFile((dir.path() / "last-run.log").string());
  if (!logError.empty()) Log::Say("the debug log is not kept (" + logError + ")");
  struct CloseLog {
    ~CloseLog() { Log::CloseFile(); }
  } closeLog;
  Random::InitState(cl.seed.value_or(1));
  GameState state;
  state.manager().CurrentLevel = level;

  World world(std::make_unique<FixedClock>(kFrame));
  world.SetService(&state);
  ParticlePhysics::Install(world);  // bullets and sparks hit what physics holds
  std::string error;
  if (!world.LoadSceneNow(BuildIndex(SceneId::Gameplay), &error)) {
    Log::SayError("downtown: " + error);
    return 1;
  }
  // A level the scene does not have would leave the pilot idling to the frame limit.
  const LevelManager* lm = LevelManager::Instance.get();
  const int levels = lm ? static_cast<int>(lm->Levels.size()) : 0;
  if (level > levels) {
    Log::SayError("downtown: the demo level " + std::to_string(level) +
                  " (settings/app.json) is not in the gameplay scene, which has " +
                  std::to_string(levels) + " levels");
    return 1;
  }
  Log::Say("demo: scene " + std::to_string(world.activeSceneIndex()) + " \"" +
           world.activeSceneName() + "\"");
  const int coinsBefore = GameCurrency::Of(world).Currency();
  LevelPilot pilot(world);
  pilot.Begin(level);
  long over = 0, f = 0;
  float endedAt = 0;
  for (; f < kMaxFrames && over < kOutcomeFrames && !world.quitRequested(); ++f) {
    pilot.Drive();
    world.Tick();
    if (!world.lastLoadError().empty()) {
      Log::SayError("downtown: " + world.lastLoadError());
      return 1;
    }
    if (LevelPilot::LevelOver(world) && over++ == 0) endedAt = GameManager::Of(world).CurrentTime;
  }
  const auto& status = GameManager::Of(world).GameStatus;
  char line[160];
  std::snprintf(line, sizeof line, "demo: level %d %s after %.1f s of level time", level,
                !status              ? "still running"
                : *status == "Win"   ? "won"
                : *status == "Loose" ? "lost"
                                     : "going on",
                over ? endedAt : GameManager::Of(world).CurrentTime);
  Log::Say(line);
  const int coinsAfter = GameCurrency::Of(world).Currency();
  Log::Say("demo: coins " + std::to_string(coinsBefore) + " -> " + std::to_string(coinsAfter));
  world.Quit();
  Log::Say("ran " + std::to_string(world.time().frameCount) + " frames");
  return 0;
}

}  // namespace dt
