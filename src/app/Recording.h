#pragma once
// A run's scripted input (--script) and the recording of what was played (--record).
#include <optional>
#include <string>

#include "platform/input/InputScript.h"

namespace dt {

class World;

// Plays `script` into the world's input, if given, and starts recording when `record`.
void AttachRunInput(World& world, std::optional<InputScript> script, bool record);
// Writes the recorded input to `path`; returns the exit status (non-zero: said why).
int SaveRecording(World& world, const std::string& path);

}  // namespace dt
