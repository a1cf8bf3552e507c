#pragma once
// A run without a window: the fixed clock, as fast as the machine goes, for the frames
// asked for (600 by default; with the pilot, until its road is over), then the game ends.
#include "app/CommandLine.h"

namespace dt {

class GamePilot;
class SceneAnnouncer;
class World;

// Plays the loaded scene's frames; returns the exit status.
// `pilot`, when given, plays: it writes the input before each frame.
int RunHeadless(const CommandLine& cl, World& world, SceneAnnouncer& scenes, GamePilot* pilot);

}  // namespace dt
