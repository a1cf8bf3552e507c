#pragma once
// A run in the game's window: opening it as the command line asks, and the frame loop
// that pumps its events, stands still without focus, keeps to the target frame rate and
// reports the frame rate of a timed run (--frames).
#include <memory>

#include "app/CommandLine.h"

namespace dt {

class GameClock;
class GamePilot;
class GameWindow;
class SceneAnnouncer;
class World;

// The window for the run; null, with the reason said, when the run goes headless instead.
std::unique_ptr<GameWindow> OpenGameWindow(const CommandLine& cl, World& world);
// Whether the run stands still while its window has no focus: only a played run does. A
// timed run (--frames), a benchmark or a screenshot runs on, or it would never end.
bool WaitsForFocus(const CommandLine& cl);
// Plays the loaded scene in the window until the player quits or closes it, or for the
// frames asked for, or until `pilot` (when given, it plays) is done; writes the --screenshot.
// Returns the exit status.
int RunWindowed(const CommandLine& cl, World& world, GameClock& clock, GameWindow& window,
                SceneAnnouncer& scenes, GamePilot* pilot);

}  // namespace dt
