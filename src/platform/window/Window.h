#pragma once
// The game window with its OpenGL context. Windowed runs only: headless runs never make
// one, so nothing here touches the video system until Open() is called.
#include <functional>
#include <memory>
#include <string>

namespace dt {

struct WindowOptions {
  static constexpr int kCentred = -1000000;
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
  std::string title = "Downtown";
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  // The top-left corner on the desktop; kCentred centres the window on the first display.
  int x = kCentred, y = kCentred;
  // A size and place remembered from an earlier run: a size larger than the display, or a
  // place where no display shows the window, gives way to the default (logged).
  bool remembered = false;
  bool fullscreen = false;  // desktop-sized borderless
  bool resizable = true;
  bool vsync = true;
  // Who opens the links the game allows (Application::OpenURL) while the window is up;
  // empty: the desktop's browser or mail program. Tests put a fake here.
  std::function<void(const std::string&)> openUrl;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The video driver SDL would pick now ("x11", "wayland", "offscreen"; empty when the
  // video system cannot start), found by starting and stopping the video system.
  static std::string ProbeVideoDriver();

  // Opens the window and makes an OpenGL 3.3 core context current (a newer core context
  // is accepted when 3.3 is refused). False with `error` set when no GL context can be
  // made (no display, no GL driver).
  bool Open(const WindowOptions& options, std::string* error);
  void Close();
  bool isOpen() const;

  // Drawable size in pixels (follows resizes).
  int width() const;
  int height() const;
  // Asks for a new size (tests, benchmarks); the drawable size follows at once.
  void Resize(int width, int height);
  void SetVsync(bool on);
  // The size the window has when windowed (also while fullscreen), in window points; asked
  // for while fullscreen, it is taken on the way back.
  void SetWindowedSize(int width, int height);
  void windowedSize(int* width, int* height) const;
  // The window's top-left corner on the desktop.
  void position(int* x, int* y) const;
  // Switches between desktop-sized fullscreen and the windowed size.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Shows the finished frame.
  void Present();
  // "OpenGL 4.5 (Core Profile) Mesa ..., driver offscreen", for the log.
  const std::string& description() const;
  // The video driver SDL picked ("x11", "wayland", "offscreen").
  const std::string& videoDriver() const;

  // Called by the event pump when SDL reports a new size.
  void OnResized();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
