#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/Demo.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Window.h"
#include "services/Analytics.h"
#include "state/GameManager.h"
#include "state/LockInApps.h"

namespace dt {

namespace {
constexpr long kHeadlessFrames = 600;
constexpr long kScreenshotFrames = 60;
constexpr auto kUnfocusedNap = std::chrono::milliseconds(50);
constexpr int kGameplayScene = 4;
// Frames left out of the frame rate of a timed run: shaders, the font atlas and the
// sounds settle in first.
constexpr long kWarmUpFrames = 30;
// The data directory's copy of the last run's whole log, debug lines and all.
constexpr const char* kLogFile = "last-run.log";

// Prints the message; returns the exit status of a failed run.
int Fail(const std::string& message) {
  Log::SayError("downtown: " + message);
  return 1;
}

// Opens the data directory, the run's log file in it and the settings store, and runs the
// first-run set-up; false (with the message said) when the directory cannot be used.
bool OpenSavedState(const CommandLine& cl) {
  std::optional<std::filesystem::path> override;
  if (!cl.dataDir.empty()) override = cl.dataDir;
  DataDirectory::Resolved dir = DataDirectory::Resolve(override);
  if (!dir.Ok()) {
    Fail(dir.error);
    return false;
  }
  // Opened first, so the store's own messages are kept in it too.
  const std::string logError = Log::OpenFile((dir.path / kLogFile).string());
  if (std::string error = SettingsStore::Open(dir.path); !error.empty()) {
    Fail(error);
    return false;
  }
  if (!logError.empty()) Log::Say("the debug log is not kept (" + logError + ")");
  Analytics::SetDirectory(dir.path);
  // Before any scene reads the store: a start straight into a menu or a level must not skip it.
  LockInApps::RunFirstTimeSetup();
  return true;
}

// Closes the run's log file on every way out of the run.
struct LogFileGuard {
  LogFileGuard() = default;
  LogFileGuard(const LogFileGuard&) = delete;
  LogFileGuard& operator=(const LogFileGuard&) = delete;
  ~LogFileGuard() { Log::CloseFile(); }
};

// Tells the operator of every scene the run enters, with its frame, so a recorded input
// script can be lined up with the run.
void SayScene(const World& world) {
  Log::Say("scene " + std::to_string(world.activeSceneIndex()) + " loaded: " +
           world.activeSceneName() + " (frame " + std::to_string(Time::frameCount) + ")");
}

// Fixed steps until the window is up and playing; then the wall clock. Screenshot runs
// keep the fixed step, so frame N shows the same moment however fast the machine draws.
class GameClock final : public Clock {
 public:
  double Advance() override { return real_ ? realClock_.Advance() : fixed_.Advance(); }
  bool fixedStep() const override { return !real_; }
  void UseRealTime() {
    real_ = true;
    Restart();
  }
  // Forgets the time spent away (paused without focus), so the game does not jump.
  void Restart() {
    if (!real_) return;
    realClock_ = RealClock();
    realClock_.Advance();
  }

 private:
  FixedClock fixed_{1.0 / 60.0};
  RealClock realClock_;
  bool real_ = false;
};

// A run without a place to show a window (CI machines, ssh sessions) plays headless; SDL
// would otherwise pick its invisible offscreen driver and the game would run unseen.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (wl && *wl) || (driver && *driver);
}

// SDL_VIDEODRIVER names a driver on purpose (tests, CI: "offscreen").
bool DriverChosen() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver;
}

// A display that is set but cannot be reached makes SDL fall back to a driver that shows
// nothing; a game nobody sees is no use to anyone.
bool Unseen(const std::string& videoDriver) {
  return videoDriver.empty() || videoDriver == "offscreen" || videoDriver == "dummy";
}

}  // namespace

int RunGame(const CommandLine& cl) {
  // Nothing asked for and nowhere to show it: a demo that plays beats an unseen menu.
  const bool askedFor = cl.headless || cl.sceneGiven || cl.level > 0 || cl.frames >= 0 ||
                        !cl.script.empty() || !cl.record.empty() || !cl.screenshot.empty();
  if (!askedFor && !HasDisplay()) return RunDemo(cl);
  if (!askedFor && !DriverChosen())
    if (const std::string driver = Window::ProbeVideoDriver(); Unseen(driver)) {
      Log::Say("the display cannot be reached (video driver '" + driver + "')");
      return RunDemo(cl);
    }
  if (cl.seed) Random::InitState(*cl.seed);
  const LogFileGuard logFile;
  if (!OpenSavedState(cl)) return 1;
  if (cl.level > 0) GameManager::Instance().CurrentLevel = cl.level;

  std::optional<InputScript> script;
  if (!cl.script.empty()) {
    std::string error;
    script = InputScript::Load(cl.script, &error);
    if (!script) return Fail(error);
  }

  auto ownedClock = std::make_unique<GameClock>();
  GameClock& clock = *ownedClock;
  World world(std::move(ownedClock));
  // Declared after the world: the window (and its GL objects) goes first.
  std::unique_ptr<GameWindow> window;
  const bool screenshot = !cl.screenshot.empty();
  if (!cl.headless) {
    if (!HasDisplay() && !screenshot) {
      Log::Say("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
    } else {
      WindowOptions options;
      options.fullscreen = cl.fullscreen;
      if (cl.windowWidth > 0) {
        options.width = cl.windowWidth;
        options.height = cl.windowHeight;
      }
      // Timed runs (--frames) and screenshots draw as fast as they can.
      options.vsync = !screenshot && cl.frames < 0;
      window = std::make_unique<GameWindow>(world);
      std::string error;
      if (!window->Open(options, &error)) {
        Log::Say("cannot open the game window (" + error + "): running headless");
        window.reset();
      } else if (!screenshot && !DriverChosen() && Unseen(window->window().videoDriver())) {
        Log::Say("the display cannot be reached (video driver '" + window->window().videoDriver() +
                 "'): running headless");
        window.reset();
      }
    }
  }
  if (screenshot && !window)
    return Fail(cl.headless ? "--screenshot needs a window; drop --headless"
                            : "--screenshot needs a window and none could be opened");

  if (script)
    world.System<InputSystem>().AddDevice(
        std::make_unique<ScriptedInput>(world, std::move(*script)));
  if (!cl.record.empty()) world.System<InputSystem>().StartRecording();

  std::string error;
  // A level asked for on the command line is played at once.
  const int scene = cl.sceneGiven ? cl.scene : cl.level > 0 ? kGameplayScene : 0;
  if (!world.LoadSceneNow(scene, &error)) return Fail(error);
  SayScene(world);
  int scenesSaid = world.scenesLoaded();

  const long frames = cl.frames >= 0 ? cl.frames
                      : screenshot   ? kScreenshotFrames
                      : window       ? -1
                                     : kHeadlessFrames;
  if (window && !screenshot) clock.UseRealTime();
  int status = 0;
  bool wasFocused = true, shotTaken = false;
  using Wall = std::chrono::steady_clock;
  Wall::time_point timedFrom{}, frameFrom{};
  // Each timed frame's wall time, for the median and the slow tail.
  std::vector<double> frameMs;
  if (window && frames > 0) frameMs.reserve(static_cast<std::size_t>(frames));
  long f = 0;
  for (; (frames < 0 || f < frames) && !world.quitRequested();) {
    if (window) {
      if (!window->Pump()) break;
      // Without focus the game stands still (screenshot runs never wait for focus).
      if (!screenshot && !window->focused()) {
        wasFocused = false;
        std::this_thread::sleep_for(kUnfocusedNap);
        continue;
      }
      if (!wasFocused) clock.Restart();
      wasFocused = true;
    }
    const long warmUp = std::min(kWarmUpFrames, frames / 2);
    if (f == warmUp) timedFrom = frameFrom = Wall::now();
    world.Tick();
    ++f;
    if (!world.lastLoadError().empty()) {
      status = Fail(world.lastLoadError());
      break;
    }
    if (world.scenesLoaded() != scenesSaid) {
      scenesSaid = world.scenesLoaded();
      SayScene(world);
    }
    if (!window) continue;
    if (screenshot && f == frames) {
      if (!window->SaveScreenshot(cl.screenshot, &error))
        status = Fail(error);
      else
        Log::Say("screenshot written to " + cl.screenshot);
      shotTaken = true;
    }
    window->Present();
    if (window && frames > 0 && f > warmUp) {
      const Wall::time_point now = Wall::now();
      frameMs.push_back(std::chrono::duration<double, std::milli>(now - frameFrom).count());
      frameFrom = now;
    }
    // Played runs keep to the game's target frame rate; timed runs and screenshots do not.
    if (!screenshot && cl.frames < 0) Application::PaceFrame();
  }
  if (window && frames > 0 && f == frames) {
    const double seconds = std::chrono::duration<double>(Wall::now() - timedFrom).count();
    const long timed = frames - std::min(kWarmUpFrames, frames / 2);
    char line[160];
    std::snprintf(line, sizeof line, "window %dx%d: %ld frames in %.2f s, %.1f frames per second",
                  window->window().width(), window->window().height(), timed, seconds,
                  seconds > 0 ? static_cast<double>(timed) / seconds : 0.0);
    Log::Say(line);
    if (!frameMs.empty()) {
      std::sort(frameMs.begin(), frameMs.end());
      const auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<std::size_t>(q * frameMs.size()))];
      };
      std::snprintf(line, sizeof line,
                    "window %dx%d: frame time median %.2f ms, 99th percentile %.2f ms",
                    window->window().width(), window->window().height(), at(0.5), at(0.99));
      Log::Say(line);
    }
  }
  if (screenshot && !shotTaken && status == 0)
    status = Fail(frames == 0 ? "--screenshot needs at least one frame"
                              : "the game ended before frame " + std::to_string(frames) +
                                    "; no screenshot was written");
  if (!cl.record.empty()) {
    if (InputRecorder* r = world.System<InputSystem>().recorder();
        !r || !r->Save(cl.record, &error)) {
      status = Fail(r ? error : "nothing was recorded");
    }
  }
  world.Quit();
  SettingsStore::Instance().Save();
  if (window) window->Close();
  Log::Say("ran " + std::to_string(Time::frameCount) + " frames");
  return status;
}

}  // namespace dt
