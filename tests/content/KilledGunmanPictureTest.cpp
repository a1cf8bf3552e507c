// A gunman drawn in a window: standing he fills a man's height of the picture; killed, his
// death plays out and he lies low on the ground where he stood. Set DT_PICTURES=DIR to keep
// the two pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ai/AiTestSupport.h"
#include "ai/TerrorBehaviour1.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/window/GameWindow.h"

namespace {

// Pictures are judged by difference: each test captures the scene with the man inactive, then
// again with him active, and compares the two pixel by pixel. Rows turns the difference into a
// vertical extent and Mean into a colour, so neither needs a stored reference image. The camera
// and the rest of the scene must stay the same between the two captures, or their changes would
// count as part of the man.
class KilledGunmanPictureTest : public ai_test::AiFixture {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. This has to happen before
    // the window opens, since SDL picks its video driver when video starts.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    dt::WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    // A skip here passes over the test body, but TearDown still runs and closes the window.
    if (!window.Open(o, &error)) GTEST_SKIP() << "no GL context: " << error;
  }
  void TearDown() override { window.Close(); }

  dt::FrameImage Frame(const char* keep) {
    // Each capture moves the world on by one step first, so taking a picture also advances the
    // game.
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
        // Four bytes per pixel, row after row: at width 480, x 10 in row 2 starts at (960 + 10) *
        // 4 = 3880. Both pictures must have the same size, as one index serves both.
        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - empty.rgba[i + c]);
        // Channel differences of 13, 13 and 13 add up to 39 and are ignored; 14, 13 and 13 reach
        // 40 and count.
        if (d < 40) continue;
        if (first < 0) first = y;
        last = y;
        // One differing pixel is enough to mark the row. With none in the whole picture both
        // results stay -1, which the tests check through the top row.
        break;
      }
    return {first, last};
  }

  // The mean colour of the pixels that differ from `empty`.
  static dt::Color Mean(const dt::FrameImage& a, const dt::FrameImage& empty) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - empty.rgba[i + c]);
      if (d < 40) continue;
      for (int c = 0; c < 3; ++c) sum[c] += a.rgba[i + c];
      ++n;
    }
    // Avoids dividing by zero when nothing differs.
    if (n == 0) return {0, 0, 0, 0};
    return {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255),
            static_cast<float>(sum[2] / n / 255), 1};
  }
  void Scene() {
    dt::GameObject& camGo = Spawn("Camera", {0, 1.1f, -4});
    camGo.AddComponent<dt::Camera>().fieldOfView = 50;
    dt::MeshRenderer& plane = Spawn("Ground").AddComponent<dt::MeshRenderer>();
    plane.shape = dt::PrimitiveShape::Plane;
    plane.size = {40, 1, 40};
    Controller();
  }

  static constexpr int kWidth = 480, kHeight = 360;
  dt::GameWindow window{world};
};

TEST_F(KilledGunmanPictureTest, StandsTallAndLiesLowOnceKilled) {
  Scene();
  // The target stands at z -30, behind the camera at z -4, and so out of the picture.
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
  // If he stood from row 100 to 250, the body must span fewer than 75 rows and begin below row
  // 175.
  EXPECT_LT(lyingBottom - lyingTop, (bottom - top) / 2) << "lying, not standing";
  EXPECT_GT(lyingTop, top + (bottom - top) / 2) << "down on the ground";
}

// The boss stands as tall as his men and wears other colours.
TEST_F(KilledGunmanPictureTest, TheBossLooksApartFromHisMen) {
  Scene();
  dt::GameObject& target = Player({0, 0, -30});
  dt::Color colours[2];
  const char* names[2] = {"enemies/gunman_stationary", "missions/boss"};
  for (int i = 0; i < 2; ++i) {
    const auto* tpl =
        dt::AssetRegistry::Get().Find<dt::Template>(std::string("templates/") + names[i]);
    ASSERT_NE(tpl, nullptr);
    std::string error;
    dt::GameObject* man =
        dt::SceneLoader::InstantiateTemplate(world, *tpl, {}, {}, nullptr, &error);
    ASSERT_NE(man, nullptr) << error;
    man->GetComponent<TerrorBehaviour1>()->targets = {&target};
    man->transform().SetRotation(dt::Quaternion::Euler(0, 200, 0));
    man->SetActive(false);
    const dt::FrameImage empty = Frame("empty.png");
    man->SetActive(true);
    Step(5);
    const dt::FrameImage shot = Frame(i ? "boss.png" : "gunman.png");
    const auto [top, bottom] = Rows(shot, empty);
    EXPECT_GT(bottom - top, kHeight / 3) << names[i];
    colours[i] = Mean(shot, empty);
    // The first man must be gone before the second round, or he would stand in its empty picture
    // too.
    world.Destroy(man);
    Step();
  }
  const float apart = std::abs(colours[0].r - colours[1].r) +
                      std::abs(colours[0].g - colours[1].g) + std::abs(colours[0].b - colours[1].b);
  // The sum of three channel distances on a 0 to 1 scale; 0.1 is about 25 steps of 255 over all
  // channels together.
  EXPECT_GT(apart, 0.1f) << "the same colours";
}

}  // namespace
