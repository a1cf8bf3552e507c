#pragma once
// A run without a window: the fixed clock, as fast as the machine goes, for the frames
// asked for (600 by default), then the game ends.
#include "app/CommandLine.h"

namespace dt {

class SceneAnnouncer;
class World;

// Plays the loaded scene's frames; returns the exit status.
int RunHeadless(const CommandLine& cl, World& world, SceneAnnouncer& scenes);

}  // namespace dt
