#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/DisplayProbe.h"
#include "app/Fail.h"
#include "app/GameClock.h"
#include "app/SceneAnnouncer.h"
#include "app/Screenshot.h"
#include "app/pilot/GamePilot.h"
#include "frontend/settings/PcSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Window.h"

namespace dt {

namespace {
constexpr long kScreenshotFrames = 60;
constexpr auto kUnfocusedNap = std::chrono::milliseconds(50);
// Frames left out of the frame rate of a timed run: shaders, the font atlas and the
// sounds settle in first.
constexpr long kWarmUpFrames = 30;
}  // namespace

std::unique_ptr<GameWindow> OpenGameWindow(const CommandLine& cl, World& world) {
  const bool screenshot = !cl.screenshot.empty();
  if (!HasDisplay() && !screenshot) {
    Log::Say("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
    return nullptr;
  }
  WindowOptions options;
  // The title bar says which version runs, as --version does.
  options.title = "Downtown " + CommandLine::Version();
  // A played run opens the window as the player left it, under what the command line asks
  // for, and remembers it unless the command line shaped it. Timed runs and screenshots keep
  // the plain defaults, so their figures and pictures compare from machine to machine.
  PcSettings& settings = PcSettings::Instance();
  const bool played = !screenshot && cl.frames < 0;
  if (played) settings.FillWindowOptions(options, cl.fullscreen, cl.windowWidth > 0);
  settings.SetRemembersWindow(played && !cl.fullscreen && cl.windowWidth == 0);
  options.fullscreen = options.fullscreen || cl.fullscreen;
  if (cl.windowWidth > 0) {
    options.width = cl.windowWidth;
    options.height = cl.windowHeight;
  }
  // Timed runs (--frames) and screenshots draw as fast as they can.
  options.vsync = options.vsync && played;
  auto window = std::make_unique<GameWindow>(world);
  std::string error;
  if (!window->Open(options, &error)) {
    Log::Say("cannot open the game window (" + error + "): running headless");
    return nullptr;
  }
  if (cl.renderScalePercent > 0 && window->renderer())
    window->renderer()->SetRenderScale(static_cast<float>(cl.renderScalePercent) / 100.0f);
  if (!screenshot && !DriverChosen() && Unseen(window->window().videoDriver())) {
    Log::Say("the display cannot be reached (video driver '" + window->window().videoDriver() +
             "'): running headless");
    return nullptr;
  }
  return window;
}

bool WaitsForFocus(const CommandLine& cl) {
  return cl.frames < 0 && cl.screenshot.empty() && !cl.bench;
}

int RunWindowed(const CommandLine& cl, World& world, GameClock& clock, GameWindow& window,
                SceneAnnouncer& scenes, GamePilot* pilot) {
  std::optional<Screenshot> shot;
  const long frames = cl.frames >= 0 ? cl.frames : !cl.screenshot.empty() ? kScreenshotFrames : -1;
  if (!cl.screenshot.empty()) shot.emplace(cl.screenshot, frames);
  if (!shot) clock.UseRealTime();
  int status = 0;
  const bool waitsForFocus = WaitsForFocus(cl);
  bool wasFocused = true;
  using Wall = std::chrono::steady_clock;
  Wall::time_point timedFrom{}, frameFrom{};
  // Each timed frame's wall time, for the median and the slow tail.
  std::vector<double> frameMs;
  if (frames > 0) frameMs.reserve(static_cast<std::size_t>(frames));
  const long warmUp = std::min(kWarmUpFrames, frames / 2);
  long f = 0;
  for (; (frames < 0 || f < frames) && !world.quitRequested();) {
    if (!window.Pump()) break;
    if (waitsForFocus && !window.focused()) {
      // One more frame as focus goes, so the game can put up its pause panel and the
      // player finds it there on coming back; then the loop naps.
      if (wasFocused) {
        world.Tick();
        window.Present();
      }
      wasFocused = false;
      std::this_thread::sleep_for(kUnfocusedNap);
      continue;
    }
    if (!wasFocused) clock.Restart();
    wasFocused = true;
    if (f == warmUp) timedFrom = frameFrom = Wall::now();
    if (pilot) {
      if (pilot->Finished()) break;
      pilot->BeforeFrame();
    }
    world.Tick();
    ++f;
    if (!world.lastLoadError().empty()) {
      status = Fail(world.lastLoadError());
      break;
    }
    scenes.AfterFrame();
    if (shot)
      if (const int s = shot->AfterFrame(f, window)) status = s;
    window.Present();
    if (frames > 0 && f > warmUp) {
      const Wall::time_point now = Wall::now();
      frameMs.push_back(std::chrono::duration<double, std::milli>(now - frameFrom).count());
      frameFrom = now;
    }
    // Played runs keep to the game's target frame rate; timed runs and screenshots do not.
    if (!shot && cl.frames < 0) Application::PaceFrame(world.time().targetFrameRate);
  }
  if (frames > 0 && f == frames) {
    const double seconds = std::chrono::duration<double>(Wall::now() - timedFrom).count();
    const long timed = frames - warmUp;
    char line[160];
    std::snprintf(line, sizeof line, "window %dx%d: %ld frames in %.2f s, %.1f frames per second",
                  window.window().width(), window.window().height(), timed, seconds,
                  seconds > 0 ? static_cast<double>(timed) / seconds : 0.0);
    Log::Say(line);
    if (!frameMs.empty()) {
      std::sort(frameMs.begin(), frameMs.end());
      const auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<std::size_t>(q * frameMs.size()))];
      };
      std::snprintf(line, sizeof line,
                    "window %dx%d: frame time median %.2f ms, 99th percentile %.2f ms",
                    window.window().width(), window.window().height(), at(0.5), at(0.99));
      Log::Say(line);
    }
  }
  return shot ? shot->Finish(status) : status;
}

}  // namespace dt
