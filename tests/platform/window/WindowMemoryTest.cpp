// The window's size, place and mode: remembered values that no longer fit give way, the
// player's requests are followed, and F11 and Alt+Enter still switch fullscreen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/DeviceSettings.h"
#include "platform/window/GameWindow.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// Each test opens one window from a set of WindowOptions, drives it through DeviceSettings or
// queued SDL key events, and reads the outcome from the window and the recorded placement.
// Requests and keys are followed by a Pump before anything is checked. DeviceSettings is shared
// state, so it is reset on both sides of a test.
class WindowMemoryTest : public SceneFixture {
 protected:
  WindowMemoryTest() {
    DeviceSettings::Reset();
    // Must happen before the window opens; the final 0 lets a driver already set in the
    // environment win.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  ~WindowMemoryTest() override {
    // The window member outlives this body, so without this call it would still be open during the
    // reset.
    window.Close();
    DeviceSettings::Reset();
  }
  // False (the test skips) without a GL context.
  bool Open(const WindowOptions& o) {
    // GTEST_SKIP returns only from the function it stands in, so the reason is kept for the test
    // body to report.
    std::string error;
    if (window.Open(o, &error)) return true;
    skipWhy = error;
    return false;
  }
  static WindowOptions Remembered(int w, int h, int x = WindowOptions::kCentred,
                                  int y = WindowOptions::kCentred) {
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.x = x;
    o.y = y;
    o.remembered = true;
    o.vsync = false;
    return o;
  }
  static void PushKey(SDL_Scancode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = mod;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&e);
  }
  const DeviceSettings::Placement& placement() const {
    return DeviceSettings::Instance().placement;
  }

  GameWindow window{world};
  std::string skipWhy;
};

TEST_F(WindowMemoryTest, ARememberedSizeOrPlaceTheDisplayCannotShowGivesWay) {
  // An oversized 20000 x 12000 falls back to 1280 x 720, while an unreachable place such as 90000,
  // -90000 leaves 800 x 600 alone.
  struct Case {
    int w, h, x, y;
    int expectW, expectH;
    const char* logged;  // nullptr: nothing to say
  } cases[] = {
      {800, 600, 40, 30, 800, 600, nullptr},
      {20000, 12000, WindowOptions::kCentred, WindowOptions::kCentred, 1280, 720,
       "larger than the display"},
      {800, 600, 90000, -90000, 800, 600, "no display shows"},
  };
  for (const Case& c : cases) {
    // Otherwise an earlier case's message could decide this one.
    log.Clear();
    if (!Open(Remembered(c.w, c.h, c.x, c.y))) GTEST_SKIP() << "no GL context: " << skipWhy;
    int w = 0, h = 0;
    window.window().windowedSize(&w, &h);
    EXPECT_EQ(w, c.expectW) << c.w;
    EXPECT_EQ(h, c.expectH) << c.h;
    if (c.logged)
      EXPECT_TRUE(log.ContainsError(c.logged)) << c.w;
    else
      EXPECT_FALSE(log.ContainsError("window:"));
    EXPECT_TRUE(placement().known);
    EXPECT_EQ(placement().width, c.expectW);
    window.Close();
  }
}

TEST_F(WindowMemoryTest, TheWindowTakesTheModeAskedForAndF11AndAltEnterStillSwitch) {
  if (!Open(Remembered(800, 600))) GTEST_SKIP() << "no GL context: " << skipWhy;
  DeviceSettings::Display d;
  d.width = 1024;
  d.height = 576;
  d.vsync = false;
  DeviceSettings::Instance().RequestDisplay(d);
  window.Pump();
  EXPECT_EQ(placement().width, 1024);
  EXPECT_EQ(placement().height, 576);
  EXPECT_EQ(world.screenWidth(), window.window().width());

  PushKey(SDL_SCANCODE_F11);
  window.Pump();
  EXPECT_TRUE(window.window().fullscreen());
  EXPECT_TRUE(placement().fullscreen);
  // The windowed size is kept for the way back, and for the next run.
  EXPECT_EQ(placement().width, 1024);
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  window.Pump();
  EXPECT_FALSE(window.window().fullscreen());
  EXPECT_FALSE(placement().fullscreen);
  // Leaving fullscreen returns to the requested 1024 x 576, not the 800 x 600 it opened with.
  int w = 0, h = 0;
  window.window().windowedSize(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 576);
}

}  // namespace
}  // namespace dt::test
