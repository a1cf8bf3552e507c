// The window hands allowed links to its opener (the desktop's browser or mail program;
// here a fake) for as long as it is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/window/GameWindow.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

class UrlOpenerTest : public GameFixture {};

TEST_F(UrlOpenerTest, AnOpenWindowOpensAllowedLinksAndStopsWhenClosed) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::vector<std::string> opened;
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.vsync = false;
  o.openUrl = [&](const std::string& url) { opened.push_back(url); };
  GameWindow window(world);
  std::string error;
  if (!window.Open(o, &error)) GTEST_SKIP() << "no GL context: " << error;

  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(Application::OpenURL("mailto:help@x.example"));
  EXPECT_TRUE(Application::OpenURL("https://x.example/privacy"));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"mailto:help@x.example", "https://x.example/privacy"}));

  window.Close();
  EXPECT_TRUE(Application::OpenURL("https://x.example/later"));
  EXPECT_EQ(opened.size(), 2u) << "a closed window opens nothing";
}

}  // namespace
}  // namespace dt::test
