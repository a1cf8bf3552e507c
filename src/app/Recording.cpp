/*
 * Connects a run to the world's InputSystem at both ends: AttachRunInput comes before the first
 * frame, and SaveRecording after the last, while the world still exists.
 */
#include "app/Recording.h"

#include <memory>

#include "app/Fail.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace dt {

void AttachRunInput(World& world, std::optional<InputScript> script, bool record) {
  if (script)
    world.System<InputSystem>().AddDevice(
        std::make_unique<ScriptedInput>(world, std::move(*script)));
  if (record) world.System<InputSystem>().StartRecording();
}

int SaveRecording(World& world, const std::string& path) {
  InputRecorder* r = world.System<InputSystem>().recorder();
  // A null recorder makes the run fail, so a requested recording is not silently left out.
  if (!r) return Fail("nothing was recorded");
  std::string error;
  if (!r->Save(path, &error)) return Fail(error);
  return 0;
}

}  // namespace dt
