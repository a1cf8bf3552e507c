/*
 * Ticks the world frame by frame with nothing drawn; the pilot writes its input before a tick, and
 * a failed scene load ends the run.
 */
#include "app/HeadlessRun.h"

#include "app/Fail.h"
#include "app/SceneAnnouncer.h"
#include "app/pilot/GamePilot.h"
#include "platform/core/World.h"

namespace dt {

namespace {
constexpr long kHeadlessFrames = 600;
}  // namespace

int RunHeadless(const CommandLine& cl, World& world, SceneAnnouncer& scenes, GamePilot* pilot) {
  // A negative count means no limit: --frames 0 runs no frame, while a pilot without --frames
  // plays until it finishes or the game quits.
  const long frames = cl.frames >= 0 ? cl.frames : pilot ? -1 : kHeadlessFrames;
  for (long f = 0; (frames < 0 || f < frames) && !world.quitRequested(); ++f) {
    if (pilot) {
      if (pilot->Finished()) break;
      pilot->BeforeFrame();
    }
    world.Tick();
    if (!world.lastLoadError().empty()) return Fail(world.lastLoadError());
    scenes.AfterFrame();
  }
  return 0;
}

}  // namespace dt
