#pragma once
// A windowed run's devices in one place: the window and its GL context, the renderer
// system, the keyboard/mouse/pad/touch device, and the sound output. The game loop
// calls Pump() before each frame and Present() after it. Nothing here exposes SDL or GL.
#include <memory>
#include <string>

#include "platform/window/Window.h"

namespace dt {

class World;
class GlRenderer;
class DeviceInput;
class SdlAudioDevice;
struct FrameImage;

class GameWindow {
 public:
  explicit GameWindow(World& world);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window, adds the renderer, the input device and the sound output to the
  // world. False with `error` when no GL context can be made; the world is left as it was.
  bool Open(const WindowOptions& options, std::string* error);
  // Takes the renderer, the devices and the window away again (the world lives on).
  void Close();

  // Handles pending window events. False once the user asked to quit (window closed).
  bool Pump();
  // The game runs only while the window has focus; the sound is held meanwhile.
  bool focused() const { return focused_; }
  // Shows the frame the world just rendered.
  void Present();
  // The frame just rendered, before Present.
  void Capture(FrameImage* out) const;
  bool SaveScreenshot(const std::string& path, std::string* error) const;

  Window& window() { return window_; }
  GlRenderer* renderer() { return renderer_; }

 private:
  void SetFocus(bool focused);
  void ApplyCursor();
  void SyncSize();
  // Notes the window's windowed size, place and mode for DeviceSettings::placement.
  void RecordPlacement();
  // Takes the display mode the player asked for in DeviceSettings, once per request.
  void FollowDisplayRequest();

  World& world_;
  Window window_;
  GlRenderer* renderer_ = nullptr;
  DeviceInput* input_ = nullptr;
  SdlAudioDevice* audio_ = nullptr;
  bool focused_ = true;
  bool padsInit_ = false;
  bool opensUrls_ = false;
  int cursorLock_ = -1;
  int cursorVisible_ = -1;
  int displayRevision_ = 0;
};

}  // namespace dt
