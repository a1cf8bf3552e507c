// A gunman drawn in a window: standing he fills a man's height of the picture; killed, his
// death plays out and he lies low on the ground where he stood. Set DT_PICTURES=DIR to keep
// the two pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ai/AiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/window/GameWindow.h"

namespace {

class KilledGunmanPictureTest : public ai_test::AiFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dt::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, &error)) GTEST_SKIP() << "no GL context: " << error;
  }
  void TearDown() override { window.Close(); }

  dt::FrameImage Frame(const char* keep) {
    Step();
    dt::FrameImage img;
    window.Capture(&img);
    if (const char* dir = std::getenv("DT_PICTURES")) {
      std::string error;
      EXPECT_TRUE(dt::WritePng(std::string(dir) + "/" + keep, img, &error)) << error;
    }
    return img;
  }
  // Rows (counted from the top) where the picture differs from `empty`: the first and last.
  static std::pair<int, int> Rows(const dt::FrameImage& a, const dt::FrameImage& empty) {
    int first = -1, last = -1;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - empty.rgba[i + c]);
        if (d < 40) continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    return {first, last};
  }

  static constexpr int kWidth = 480, kHeight = 360;
  dt::GameWindow window{world};
};

TEST_F(KilledGunmanPictureTest, StandsTallAndLiesLowOnceKilled) {
  dt::GameObject& camGo = Spawn("Camera", {0, 1.1f, -4});
  dt::Camera& cam = camGo.AddComponent<dt::Camera>();
  cam.fieldOfView = 50;
  dt::GameObject& ground = Spawn("Ground");
  dt::MeshRenderer& plane = ground.AddComponent<dt::MeshRenderer>();
  plane.shape = dt::PrimitiveShape::Plane;
  plane.size = {40, 1, 40};
  Controller();
  dt::GameObject& target = Player({0, 0, -30});
  dt::GameObject& gunman = Gunman("gunman_stationary", target, {0, 0, 0});
  gunman.transform().SetRotation(dt::Quaternion::Euler(0, 200, 0));  // half turned away
  gunman.SetActive(false);
  const dt::FrameImage empty = Frame("empty.png");
  gunman.SetActive(true);
  Step(5);
  const auto [top, bottom] = Rows(Frame("gunman-standing.png"), empty);
  ASSERT_GE(top, 0) << "the gunman shows";
  EXPECT_GT(bottom - top, kHeight / 3) << "a man's height";

  Hit(gunman, 1000);
  StepSeconds(3);
  const auto [lyingTop, lyingBottom] = Rows(Frame("gunman-killed.png"), empty);
  ASSERT_GE(lyingTop, 0) << "the body stays";
  EXPECT_LT(lyingBottom - lyingTop, (bottom - top) / 2) << "lying, not standing";
  EXPECT_GT(lyingTop, top + (bottom - top) / 2) << "down on the ground";
}

}  // namespace
