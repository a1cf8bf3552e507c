// The interface font comes from fontconfig: DejaVu Sans where it is installed (the
// player's packages bring it), and a system with no usable font stops with one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hardening/RunDowntown.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/FontFinder.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

TEST(FontFinderTest, FindsDejaVuSansRegularAndBold) {
  const FontFinder::Found f = FontFinder::Find();
  ASSERT_TRUE(f.Ok()) << f.error;
  EXPECT_EQ(fs::path(f.regular).filename(), "DejaVuSans.ttf") << f.regular;
  EXPECT_EQ(fs::path(f.bold).filename(), "DejaVuSans-Bold.ttf") << f.bold;
  FontLibrary fonts;
  std::string error;
  EXPECT_TRUE(fonts.Load(f.regular, f.bold, &error)) << error;
}

// A fontconfig that knows no font at all: the run that needs a window says why it has none.
TEST(FontFinderTest, NoFontIsOneClearMessage) {
  TempDir scratch;
  fs::create_directories(scratch.Path() / "empty");
  const fs::path conf = scratch.Path() / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>"
                      << (scratch.Path() / "empty").string() << "</dir><cachedir>"
                      << (scratch.Path() / "cache").string() << "</cachedir></fontconfig>\n";
  ScopedEnv env("FONTCONFIG_FILE", conf.string());
  const RunResult r = RunDowntown({"--screenshot", (scratch.Path() / "s.png").string(),
                                   "--data-dir", (scratch.Path() / "saves").string()},
                                  scratch.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("no font for the interface: fontconfig finds no TrueType sans font "
                       "(install fonts-dejavu-core)"),
            std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(r.ErrorLines(), 1) << r.err;
  EXPECT_FALSE(fs::exists(scratch.Path() / "s.png"));
}

}  // namespace
}  // namespace dt::test
