#include "app/RunMode.h"

#include <string>

#include "app/DisplayProbe.h"
#include "platform/core/Log.h"
#include "platform/window/Window.h"

namespace dt {

RunMode ChooseRunMode(const CommandLine& cl) {
  // Nothing asked for and nowhere to show it: a demo that plays beats an unseen menu.
  const bool askedFor = cl.headless || cl.sceneGiven || cl.level > 0 || cl.frames >= 0 ||
                        !cl.script.empty() || !cl.record.empty() || !cl.screenshot.empty() ||
                        cl.pilot;
  if (askedFor) return RunMode::Play;
  if (!HasDisplay()) return RunMode::Demo;
  if (!DriverChosen())
    if (const std::string driver = Window::ProbeVideoDriver(); Unseen(driver)) {
      Log::Say("the display cannot be reached (video driver '" + driver + "')");
      return RunMode::Demo;
    }
  return RunMode::Play;
}

}  // namespace dt
