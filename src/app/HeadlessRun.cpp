/*
 * Ticks the world until the frame limit, a quit request or a failed scene load; only the last
 * gives a failing status.
 */
#include "app/HeadlessRun.h"

#include "app/Fail.h"
#include "app/SceneAnnouncer.h"
#include "platform/core/World.h"

namespace dt {

namespace {
constexpr long kHeadlessFrames = 600;
}  // namespace

int RunHeadless(const CommandLine& cl, World& world, SceneAnnouncer& scenes) {
  // "--frames 0" is kept and runs no frames; the default replaces negative values only.
  const long frames = cl.frames >= 0 ? cl.frames : kHeadlessFrames;
  for (long f = 0; f < frames && !world.quitRequested(); ++f) {
    world.Tick();
    if (!world.lastLoadError().empty()) return Fail(world.lastLoadError());
    scenes.AfterFrame();
  }
  return 0;
}

}  // namespace dt
