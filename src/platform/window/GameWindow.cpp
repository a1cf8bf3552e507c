/*
 * Ties a window, its renderer, input device and sound output to a world, and takes them away
 * again. Open builds them in order of need, window and GL context first, and Close detaches the
 * parts before it closes the window. The world's systems hold the renderer and the devices;
 * renderer_, input_ and audio_ are borrowed pointers, and null means that part is not in place.
 * Pump drains SDL's queue into size, focus and input changes, then applies a pending display
 * request and the cursor state. The world must outlive this object, since closing reaches into its
 * systems.
 */
#include "platform/window/GameWindow.h"

#include <SDL.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/window/DeviceInput.h"
#include "platform/window/DeviceSettings.h"
#include "platform/window/SdlAudioDevice.h"
#include "platform/window/SoundSynth.h"

#if !SDL_VERSION_ATLEAST(2, 0, 14)
#error "SDL 2.0.14 or newer is needed (SDL_OpenURL)"
#endif

namespace dt {

namespace {
// The desktop's browser or mail program. SDL starts xdg-open with the link as its only
// argument (fork and exec, no shell), so nothing in the link is ever parsed as a command.
void OpenWithDesktop(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0)
    Log::Error(std::string("the link could not be opened: ") + SDL_GetError());
}
}  // namespace

GameWindow::GameWindow(World& world) : world_(world) {}
GameWindow::~GameWindow() {
  Close();
}

bool GameWindow::Open(const WindowOptions& options, std::string* error) {
  // Opening twice would otherwise add a second input device and lose the pointer to the first.
  Close();
  if (!window_.Open(options, error)) return false;
  Log::Say(window_.description());
  // The options already carry what the player asked for so far.
  displayRevision_ = DeviceSettings::Instance().displayRevision();
  RecordPlacement();

  renderer_ = &world_.System<GlRenderer>();
  // A failed renderer is shut down before its window closes, while the GL context still exists.
  if (!renderer_->Init(error)) {
    renderer_->Shutdown();
    renderer_ = nullptr;
    window_.Close();
    return false;
  }
  SyncSize();

  // Missing pad support does not fail Open; the flag only makes Close quit a subsystem that did
  // start.
  padsInit_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  auto device = std::make_unique<DeviceInput>(world_);
  device->Start();
  // The raw pointer is taken before the move gives the device to the input system, and stays good
  // until Close removes it there.
  input_ = device.get();
  world_.System<InputSystem>().AddDevice(std::move(device));
  renderer_->SetTouchControls(input_);

  auto audio = std::make_unique<SdlAudioDevice>();
  SdlAudioDevice* audioPtr = audio.get();
  std::string audioError;
  // audio_ is set only on success, so a refused device is never paused or replaced later.
  if (world_.System<AudioSystem>().SetDevice(std::move(audio), &audioError)) {
    audio_ = audioPtr;
    Log::Info(std::string("sound output: ") + audio_->name());
    if (audio_->audible()) {
      std::string why;
      // Recordings are decoded only when someone can hear them; on the dummy driver the loading is
      // skipped.
      const int n =
          LoadGameSounds(world_.System<AudioSystem>().mixer(), AssetRegistry::Get().root(), &why);
      if (!why.empty()) Log::Error("sounds: " + why);
      Log::Info(std::to_string(n) + " sounds ready");
    }
  } else {
    Log::Say("no sound output (" + audioError + "): sound is muted");
  }
  focused_ = true;
  // -1 matches neither 0 nor 1, so the next ApplyCursor hands both settings to SDL whatever they
  // are.
  cursorLock_ = cursorVisible_ = -1;
  ApplyCursor();
  Application::SetUrlOpener(options.openUrl ? options.openUrl : OpenWithDesktop);
  opensUrls_ = true;
  return true;
}

// Each part is guarded by its own pointer or flag, so this also serves a window that never opened
// or opened without sound.
void GameWindow::Close() {
  if (opensUrls_) {
    // Without a window links are only logged.
    Application::SetUrlOpener(nullptr);
    opensUrls_ = false;
  }
  if (audio_) {
    // The silent device takes over, so the audio system never pulls from a closed one.
    world_.System<AudioSystem>().SetDevice(std::make_unique<SilentAudioDevice>());
    audio_ = nullptr;
  }
  if (input_) {
    world_.System<InputSystem>().RemoveDevice(*input_);
    input_ = nullptr;
  }
  if (renderer_) {
    // GL objects go while their context is still current.
    renderer_->SetTouchControls(nullptr);
    renderer_->Shutdown();
    renderer_ = nullptr;
  }
  if (padsInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padsInit_ = false;
  window_.Close();
}

void GameWindow::SyncSize() {
  window_.OnResized();
  if (renderer_) renderer_->SetViewport(window_.width(), window_.height());
  world_.SetScreenSize(window_.width(), window_.height());
}

void GameWindow::RecordPlacement() {
  if (!window_.isOpen()) return;
  DeviceSettings::Placement& p = DeviceSettings::Instance().placement;
  p.fullscreen = window_.fullscreen();
  window_.windowedSize(&p.width, &p.height);
  // A fullscreen window sits at the display's corner: the windowed place is kept.
  if (!p.fullscreen) window_.position(&p.x, &p.y);
  p.known = true;
}

void GameWindow::FollowDisplayRequest() {
  const DeviceSettings& settings = DeviceSettings::Instance();
  // Several requests between two pumps count as one, and only the latest settings are applied.
  if (settings.displayRevision() == displayRevision_) return;
  displayRevision_ = settings.displayRevision();
  const DeviceSettings::Display& d = settings.display();
  window_.SetFullscreen(d.fullscreen);
  int w = 0, h = 0;
  window_.windowedSize(&w, &h);
  // The windowed size is compared, not the current one, so a fullscreen window is not resized for
  // nothing.
  if (w != d.width || h != d.height) window_.SetWindowedSize(d.width, d.height);
  window_.SetVsync(d.vsync);
  SyncSize();
  RecordPlacement();
}

void GameWindow::SetFocus(bool focused) {
  // Minimizing can bring both a minimized and a focus-lost event; only the first one gets past
  // here.
  if (focused == focused_) return;
  focused_ = focused;
  Application::SetFocused(focused);
  // Pump passes no events on while unfocused, so the release of a held key would be missed and the
  // key would stay down.
  if (!focused && input_) input_->ReleaseAll();
  if (audio_) audio_->SetPaused(!focused);
  Log::Info(focused ? "window focused: game resumed" : "window lost focus: game paused");
}

void GameWindow::ApplyCursor() {
  // The game itself never locks the pointer; the device layer holds it for mouse look.
  const bool captured = input_ && input_->mouseCaptured();
  // A captured mouse overrides what the game asks for: lock becomes 1 and visible 0, even with
  // Cursor::visible true. SDL is called only when a value differs from the last one sent.
  const int lock = Cursor::lockState == CursorLockMode::Locked || captured ? 1 : 0;
  const int visible = Cursor::visible && !captured ? 1 : 0;
  if (lock != cursorLock_) {
    SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    cursorLock_ = lock;
  }
  if (visible != cursorVisible_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    cursorVisible_ = visible;
  }
}

bool GameWindow::Pump() {
  if (!window_.isOpen()) return false;
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit, so events already queued behind it are still handled
        // before false is returned.
        running = false;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            SyncSize();
            RecordPlacement();
            break;
          case SDL_WINDOWEVENT_MOVED:
            RecordPlacement();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            SetFocus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SetFocus(true);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Alt+Enter and F11 switch fullscreen; the game never sees them.
        if ((e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) ||
            e.key.keysym.scancode == SDL_SCANCODE_F11) {
          // A held key sends repeats, which would flip the mode back and forth.
          if (!e.key.repeat) window_.SetFullscreen(!window_.fullscreen());
          SyncSize();
          RecordPlacement();
          break;
        }
        [[fallthrough]];
      default:
        // Every event without a case of its own ends here, and is dropped while the window has no
        // focus.
        if (input_ && focused_) input_->HandleEvent(e, window_.width(), window_.height());
        break;
    }
  }
  // Display requests wait until the queue is empty, so they act on the size and mode the events
  // left behind.
  FollowDisplayRequest();
  ApplyCursor();
  return running;
}

void GameWindow::Present() {
  window_.Present();
}

// Without a renderer the image is left untouched.
void GameWindow::Capture(FrameImage* out) const {
  if (renderer_) renderer_->Capture(out);
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string* error) const {
  FrameImage image;
  Capture(&image);
  return WritePng(path, image, error);
}

}  // namespace dt
