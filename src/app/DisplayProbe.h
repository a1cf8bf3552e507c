#pragma once
// Whether there is somewhere to show the game's window: asked before a window is opened
// and of the video driver a window opened with.
#include <string>

namespace dt {

// A run without a place to show a window (CI machines, ssh sessions) plays headless; SDL
// would otherwise pick its invisible offscreen driver and the game would run unseen.
bool HasDisplay();
// SDL_VIDEODRIVER names a driver on purpose (tests, CI: "offscreen").
bool DriverChosen();
// A display that is set but cannot be reached makes SDL fall back to a driver that shows
// nothing; a game nobody sees is no use to anyone.
bool Unseen(const std::string& videoDriver);

}  // namespace dt
