// The game binary in a window, as CI starts it: `--screenshot FILE --frames N` writes a
// picture of the main menu and of a level, and exits. Without an X display SDL draws
// through its offscreen driver; with no GL at all the tests skip.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>

#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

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

TEST_F(ScreenshotRunTest, TheMainMenuAndALevelArePictured) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"main menu", {"--scene", "1", "--frames", "30"}},
                        {"level 5", {"--level", "5", "--frames", "40"}}};
  for (const Case& c : cases) {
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

}  // namespace
}  // namespace dt::test
