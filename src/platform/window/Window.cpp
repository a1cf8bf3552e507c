#include "platform/window/Window.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace dt {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoInit = false;
  int width = 0, height = 0;
  int windowedWidth = 1280, windowedHeight = 720;  // the size to return to from fullscreen
  std::string description, driver;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() {
  Close();
}

namespace {
struct ContextRequest {
  int major, minor;
  bool forwardCompatible;
};
// 3.3 core first; forward-compatible for drivers that insist; 3.2 core as the last resort
// (the shaders are written to compile as GLSL 1.50 too).
constexpr ContextRequest kRequests[] = {{3, 3, false}, {3, 3, true}, {3, 2, true}};

// The size of the desktop the window is on (or would open on), or false.
bool DesktopSize(SDL_Window* window, int* w, int* h) {
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return false;
  if (mode.w < 1 || mode.h < 1) return false;
  *w = mode.w;
  *h = mode.h;
  return true;
}

// Whether a window at (x, y) of w x h shows a good part of its title area on some display.
bool OnSomeDisplay(int x, int y, int w, int h) {
  constexpr int kVisible = 64;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    const int left = std::max(x, b.x), right = std::min(x + w, b.x + b.w);
    const int top = std::max(y, b.y), bottom = std::min(y + h, b.y + b.h);
    if (right - left >= std::min(kVisible, w) && bottom - top >= std::min(kVisible, h)) return true;
  }
  return false;
}

std::string Size(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}
}  // namespace

std::string Window::ProbeVideoDriver() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return name;
}

bool Window::Open(const WindowOptions& o, std::string* error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  impl_->videoInit = true;
  impl_->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";
  // The GL driver stays loaded for the rest of the process: drivers keep one-time state
  // that reloading (a window per test, a window reopened) would strand and leak.
  static bool pinned = false;
  if (!pinned && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    pinned = true;
    SDL_GL_LoadLibrary(nullptr);
  }

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int windowedWidth = o.width, windowedHeight = o.height, x = o.x, y = o.y;
  if (o.remembered) {
    int dw = 0, dh = 0;
    if (DesktopSize(nullptr, &dw, &dh) && (windowedWidth > dw || windowedHeight > dh)) {
      Log::Error("window: the remembered size " + Size(windowedWidth, windowedHeight) +
                 " is larger than the display (" + Size(dw, dh) + "); opening at " +
                 Size(WindowOptions::kDefaultWidth, WindowOptions::kDefaultHeight));
      windowedWidth = WindowOptions::kDefaultWidth;
      windowedHeight = WindowOptions::kDefaultHeight;
      x = y = WindowOptions::kCentred;
    }
    if (x != WindowOptions::kCentred && y != WindowOptions::kCentred &&
        !OnSomeDisplay(x, y, windowedWidth, windowedHeight)) {
      Log::Error("window: no display shows the remembered place " + std::to_string(x) + ", " +
                 std::to_string(y) + "; the window opens centred");
      x = y = WindowOptions::kCentred;
    }
  }
  if (x == WindowOptions::kCentred || y == WindowOptions::kCentred)
    x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  impl_->windowedWidth = windowedWidth;
  impl_->windowedHeight = windowedHeight;
  // A fullscreen window is made at the desktop's size: without a window manager (a bare X
  // server) nobody else resizes it, and its GL surface would keep the windowed size.
  int width = windowedWidth, height = windowedHeight;
  if (o.fullscreen) DesktopSize(nullptr, &width, &height);

  std::string lastError = "no context request succeeded";
  for (const ContextRequest& r : kRequests) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                        r.forwardCompatible ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    impl_->window = SDL_CreateWindow(o.title.c_str(), x, y, width, height, flags);
    if (!impl_->window) {
      lastError = std::string("cannot open a window: ") + SDL_GetError();
      break;  // a different context version will not help
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (impl_->context) break;
    lastError = "cannot make an OpenGL " + std::to_string(r.major) + "." + std::to_string(r.minor) +
                " core context: " + SDL_GetError();
    Log::Info(lastError);
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
  }
  if (!impl_->context) {
    *error = lastError + " (video driver " + impl_->driver + ")";
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // The remembered place is the client area's (SDL_GetWindowPosition), but a window manager
  // puts a new window's frame where it was asked for, so each start would open one title
  // bar lower. Moving the window once it is shown places its client area there.
  if (!o.fullscreen && x != static_cast<int>(SDL_WINDOWPOS_CENTERED))
    SDL_SetWindowPosition(impl_->window, x, y);

  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // Under EGL (no X server) GLEW reports "no GLX display" although every entry point it
  // needs is loaded; only a missing core function is fatal.
  if (glew != GLEW_OK && !(glew == GLEW_ERROR_NO_GLX_DISPLAY && glGenVertexArrays)) {
    *error = std::string("cannot load OpenGL functions: ") +
             reinterpret_cast<const char*>(glewGetErrorString(glew));
    Close();
    return false;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major < 3 || (major == 3 && minor < 2)) {
    *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
             " is too old (3.3 core needed)";
    Close();
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  impl_->description = std::string("OpenGL ") + (version ? version : "?") + ", " +
                       (renderer ? renderer : "?") + ", video driver " + impl_->driver;
  SetVsync(o.vsync);
  OnResized();
  return true;
}

void Window::Close() {
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->context = nullptr;
  impl_->window = nullptr;
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  impl_->videoInit = false;
}

bool Window::isOpen() const {
  return impl_->context != nullptr;
}
int Window::width() const {
  return impl_->width;
}
int Window::height() const {
  return impl_->height;
}

void Window::Resize(int width, int height) {
  if (!impl_->window) return;
  SDL_SetWindowSize(impl_->window, width, height);
  OnResized();
}

void Window::SetWindowedSize(int width, int height) {
  if (!impl_->window || width < 1 || height < 1) return;
  if (fullscreen()) {
    impl_->windowedWidth = width;
    impl_->windowedHeight = height;
    return;
  }
  Resize(width, height);
}

void Window::windowedSize(int* width, int* height) const {
  *width = impl_->windowedWidth;
  *height = impl_->windowedHeight;
  if (impl_->window && !fullscreen()) SDL_GetWindowSize(impl_->window, width, height);
}

void Window::position(int* x, int* y) const {
  *x = *y = 0;
  if (impl_->window) SDL_GetWindowPosition(impl_->window, x, y);
}

void Window::SetVsync(bool on) {
  if (!impl_->context) return;
  // Adaptive first, then plain; some drivers (offscreen EGL) have neither.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetFullscreen(bool on) {
  if (!impl_->window || on == fullscreen()) return;
  // The window itself takes the desktop's size too (see Open), and its own size back.
  int width = impl_->windowedWidth, height = impl_->windowedHeight;
  if (on) {
    SDL_GetWindowSize(impl_->window, &impl_->windowedWidth, &impl_->windowedHeight);
    DesktopSize(impl_->window, &width, &height);
  }
  if (on) SDL_SetWindowSize(impl_->window, width, height);
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!on) SDL_SetWindowSize(impl_->window, width, height);
  OnResized();
}

bool Window::fullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

const std::string& Window::description() const {
  return impl_->description;
}
const std::string& Window::videoDriver() const {
  return impl_->driver;
}

void Window::OnResized() {
  if (!impl_->window) return;
  SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
  if (impl_->width < 1) impl_->width = 1;
  if (impl_->height < 1) impl_->height = 1;
}

}  // namespace dt
