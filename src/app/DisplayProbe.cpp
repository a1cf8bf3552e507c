/*
 * Answers from environment variables and the driver's name alone, without opening a window; a
 * variable set to an empty string counts as not set.
 */
#include "app/DisplayProbe.h"

#include <cstdlib>

namespace dt {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (wl && *wl) || (driver && *driver);
}

bool DriverChosen() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver;
}

bool Unseen(const std::string& videoDriver) {
  return videoDriver.empty() || videoDriver == "offscreen" || videoDriver == "dummy";
}

}  // namespace dt
