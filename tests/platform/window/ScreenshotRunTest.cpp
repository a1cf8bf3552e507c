// The game binary in a window, as CI starts it: `--screenshot FILE --frames N` writes a
// picture of the main menu and of a level, and exits. Without an X display SDL draws
// through its offscreen driver; with no GL at all the tests skip.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  double LumaVariance() const {
    double sum = 0, sq = 0;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char* p = rgb.get() + i * 3;
      const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
      sum += l;
      sq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    return sq / static_cast<double>(n) - mean * mean;
  }
  // In picture pixels from the top left: the mean luma of the box, and the mean variance of
  // its 8 x 8 blocks (near 0 for a flat fill, large for texture detail).
  double MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Luma(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
  }
  double Detail(int x0, int y0, int x1, int y1) const {
    double total = 0;
    int blocks = 0;
    for (int by = y0; by + 8 <= y1; by += 8)
      for (int bx = x0; bx + 8 <= x1; bx += 8, ++blocks) {
        double sum = 0, sq = 0;
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            const double l = Luma(x, y);
            sum += l;
            sq += l * l;
          }
        total += sq / 64 - (sum / 64) * (sum / 64);
      }
    return blocks ? total / blocks : 0;
  }
  double Luma(int x, int y) const {
    const unsigned char* p = rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
  }
  // Pixels inside `r` (canvas units, origin bottom left, canvas and picture both 1280 x
  // 720) within a small distance of `c`: glyphs of a text drawn in that colour.
  int PixelsOfColour(const Rect& r, const Color& c) const {
    int hits = 0;
    const int x0 = std::max(0, static_cast<int>(r.x)),
              x1 = std::min(width, static_cast<int>(r.x + r.width));
    const int y0 = std::max(0, static_cast<int>(r.y)),
              y1 = std::min(height, static_cast<int>(r.y + r.height));
    const int want[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                         static_cast<int>(c.b * 255)};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p =
            rgb.get() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
        if (std::abs(p[0] - want[0]) < 30 && std::abs(p[1] - want[1]) < 30 &&
            std::abs(p[2] - want[2]) < 30)
          ++hits;
      }
    return hits;
  }
};

// Where a scene draws its texts and in which colour, read from the scene data itself.
struct TextSpot {
  std::string name;
  Rect rect;
  Color color;
};

class TextSpots : public GameFixture {
 public:
  void TestBody() override {}
  std::vector<TextSpot> Of(SceneId scene, int level, const std::vector<std::string>& names) {
    GameManager::Of(world).CurrentLevel = level;
    Load(scene);
    std::vector<TextSpot> out;
    for (const std::string& n : names) {
      GameObject* go = Any(n);
      Text* t = go ? go->GetComponent<Text>() : nullptr;
      EXPECT_TRUE(t) << n;
      if (t) out.push_back({n, UIRect::CanvasRectOf(*go), t->color});
    }
    return out;
  }
};

class ScreenshotRunTest : public ::testing::Test {
 protected:
  // Runs the game with `args` plus a screenshot into the scratch directory; the picture is
  // empty when none was written.
  Picture Shoot(std::vector<std::string> args, RunResult* result) {
    const std::filesystem::path png = scratch.Path() / "shot.png";
    std::filesystem::remove(png);
    args.insert(args.end(), {"--data-dir", (data.Path()).string(), "--screenshot", png.string()});
    *result = RunDowntown(args, scratch.Path());
    Picture p;
    int n = 0;
    p.rgb.reset(stbi_load(png.string().c_str(), &p.width, &p.height, &n, 3));
    return p;
  }
  static bool NoGl(const RunResult& r) {
    return r.err.find("needs a window and none could be opened") != std::string::npos;
  }

  TempDir scratch, data;
};

// Boxes in picture pixels (from the top left) of the levels' opening view: the street ahead
// left of the centre line, a facade across the street, and the sidewalks either side.
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kStreet{100, 560, 560, 700}, kFacade{240, 200, 560, 380};

TEST_F(ScreenshotRunTest, TheMainMenuAndTheLevelsArePicturedTexturedAndShadowed) {
  struct Case {
    const char* what;
    SceneId scene;
    int level;
    std::vector<std::string> args, texts;
    double streetDetail;  // least texture detail in the street and on the facade; 0: none
  };
  // The levels' briefings are closed first, so that the HUD shows undimmed; the level only
  // plays from the Go, which comes early enough to leave it a second of play.
  auto go = [&](int level) {
    const std::filesystem::path file = scratch.Path() / ("go" + std::to_string(level) + ".json");
    std::ofstream(file) << R"({"events": [{"frame": 10, "click": "briefing)" << level
                        << R"(Go"}]})";
    return file.string();
  };
  const std::vector<std::string> hud = {"timer", "coins", "instructionText", "ammoText"};
  const Case cases[] = {
      {"main menu",
       SceneId::MainMenu,
       5,
       {"--scene", "1", "--frames", "30"},
       {"title", "playButtonLabel"},
       0},
      {"level 5",
       SceneId::Gameplay,
       5,
       {"--level", "5", "--frames", "80", "--script", go(5)},
       hud,
       20},
      {"level 10",
       SceneId::Gameplay,
       10,
       {"--level", "10", "--frames", "80", "--script", go(10)},
       hud,
       2},
  };
  std::vector<TextSpot> spots[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TextSpots scene;
    spots[i] = scene.Of(cases[i].scene, cases[i].level, cases[i].texts);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    RunResult r;
    const Picture p = Shoot(c.args, &r);
    if (NoGl(r)) GTEST_SKIP() << "no GL context on this machine: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("screenshot written to"), std::string::npos) << r.out;
    ASSERT_TRUE(p.rgb) << "no PNG was written";
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    EXPECT_GT(p.LumaVariance(), 100) << "the picture is blank";
    for (const TextSpot& t : spots[i])
      EXPECT_GT(p.PixelsOfColour(t.rect, t.color), 40) << "no text drawn in " << t.name;
    if (c.scene == SceneId::MainMenu) {
      // The city turns behind the menu: the free strip left of the buttons shows streets
      // and facades, not the flat fill of a bare menu.
      EXPECT_GT(p.Detail(0, 300, 480, 640), 20) << "no city behind the main menu";
      continue;
    }
    if (c.streetDetail <= 0) continue;
    EXPECT_GT(p.Detail(kStreet.x0, kStreet.y0, kStreet.x1, kStreet.y1), c.streetDetail)
        << "the street is a flat fill";
    EXPECT_GT(p.Detail(kFacade.x0, kFacade.y0, kFacade.x1, kFacade.y1), c.streetDetail)
        << "the facade is a flat fill";
    if (c.level == 5) {
      // The afternoon sun throws the right-hand block's shadow over the right sidewalk;
      // the left one lies in the sun.
      const double shade = p.MeanLuma(1080, 450, 1270, 500), sun = p.MeanLuma(0, 450, 200, 500);
      EXPECT_LT(shade, sun * 0.75)
          << "no shadow where the sun puts one (" << shade << " vs " << sun << ")";
    }
  }
}

TEST_F(ScreenshotRunTest, AScreenshotNeedsAWindowAndAFrame) {
  RunResult r;
  Picture p = Shoot({"--headless", "--frames", "5"}, &r);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("--screenshot needs a window; drop --headless"), std::string::npos) << r.err;
  EXPECT_FALSE(p.rgb);

  p = Shoot({"--scene", "1", "--frames", "0"}, &r);
  if (NoGl(r)) GTEST_SKIP() << "no GL context on this machine: " << r.err;
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("--screenshot needs at least one frame"), std::string::npos) << r.err;
  EXPECT_FALSE(p.rgb);
}

// On a bare X server (no window manager resizes anything) a fullscreen window must still be
// the desktop's size, and drawn all over, not just in its windowed corner.
TEST_F(ScreenshotRunTest, AFullscreenWindowIsDrawnAllOverOnABareXServer) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::filesystem::path png = scratch.Path() / "full.png";
  // The window tests of this process may have chosen the offscreen video driver, which
  // would leave the X server unused: the game picks its driver as on a desktop.
  const std::string cmd =
      std::string("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1920x1080x24' ") +
      DOWNTOWN_BIN + " --scene 1 --fullscreen --frames 10 --data-dir '" + data.Path().string() +
      "' --screenshot '" + png.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture p;
  int n = 0;
  p.rgb.reset(stbi_load(png.string().c_str(), &p.width, &p.height, &n, 3));
  ASSERT_TRUE(p.rgb);
  ASSERT_EQ(p.width, 1920);
  ASSERT_EQ(p.height, 1080);
  // The menu's background covers the corner beyond 1280 x 720; nothing there is left black.
  long black = 0, seen = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 1280; x < 1920; ++x, ++seen) {
      const unsigned char* px = p.rgb.get() + (static_cast<std::size_t>(y) * 1920 + x) * 3;
      black += px[0] == 0 && px[1] == 0 && px[2] == 0;
    }
  EXPECT_LT(black, seen / 100) << "the top right of the screen is not drawn";
}

}  // namespace
}  // namespace dt::test
