// The game finds its data from where the executable lies: installed under a prefix it
// runs, moved away from its data it says where it looked, and --data-root names the data
// outright. The install also brings what a desktop needs: the menu entry, the icon, the
// software-centre metadata and the manual, each as its validator accepts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "hardening/RunDowntown.h"
#include "platform/store/StoreTestDir.h"

namespace dt::test {
namespace {
namespace fs = std::filesystem;

// One install into a temporary prefix, shared by the suite: it copies all the data.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new TempDir;
    prefix_ = scratch_->Path() / "prefix";
    const RunResult install = RunProgram(
        "cmake", {"--install", DOWNTOWN_BUILD_DIR, "--prefix", prefix_.string()}, scratch_->Path());
    installLog_ = install.out + install.err;
    installed_ = install.exitCode == 0;
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

  static const fs::path& Prefix() { return prefix_; }
  static const fs::path& Scratch() { return scratch_->Path(); }

  // Runs a validator when this machine has it; false (and the test skips) when it does not.
  static bool Have(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
  }

 private:
  static inline TempDir* scratch_ = nullptr;
  static inline fs::path prefix_;
  static inline std::string installLog_;
  static inline bool installed_ = false;
};

TEST_F(InstallTest, TheInstalledGameRunsAndAMovedOneNamesTheDataItMisses) {
  const fs::path installed = Prefix() / "bin" / "downtown";
  const fs::path installedData = Prefix() / "share" / "downtown";
  ASSERT_TRUE(fs::is_regular_file(installed));
  ASSERT_TRUE(fs::is_regular_file(installedData / "scenes" / "build.json"));

  const std::string dataDir = (Scratch() / "saves").string();
  const RunResult run = RunProgram(
      installed.string(), {"--headless", "--frames", "5", "--data-dir", dataDir}, Scratch());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("ran 5 frames"), std::string::npos) << run.out;

  // The bare binary, away from any data.
  const fs::path moved = Scratch() / "moved" / "downtown";
  fs::create_directories(moved.parent_path());
  fs::copy_file(DOWNTOWN_BIN, moved, fs::copy_options::overwrite_existing);
  const RunResult lost =
      RunProgram(moved.string(), {"--headless", "--frames", "5", "--data-dir", dataDir}, Scratch());
  EXPECT_EQ(lost.exitCode, 1);
  const fs::path up = moved.parent_path().parent_path();
  EXPECT_NE(lost.err.find("Cannot find the game's data: none of " +
                          (moved.parent_path() / "data").string() + ", " +
                          (up / "share" / "downtown").string() + " and " +
                          (up / "share" / "games" / "downtown").string() + " is a directory"),
            std::string::npos)
      << lost.err;
  EXPECT_NE(lost.err.find("--data-root"), std::string::npos) << lost.err;
  EXPECT_EQ(lost.ErrorLines(), 1) << lost.err;

  struct Case {
    fs::path root;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {installedData, 0, ""},
      {Scratch() / "nowhere", 1, "does not exist"},
      {installed, 1, "is not a directory"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunProgram(
        moved.string(),
        {"--headless", "--frames", "5", "--data-dir", dataDir, "--data-root", c.root.string()},
        Scratch());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.root << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find("The data root " + c.root.string() + " " + c.message), std::string::npos)
          << r.err;
      EXPECT_EQ(r.ErrorLines(), 1) << r.err;
    }
  }
}

// Debian's games layout: the binary in <prefix>/games, the data in share/games/downtown.
// The game finds it there, and --data-root still wins over it.
TEST_F(InstallTest, TheGamesLayoutIsFoundAndTheDataRootWinsOverIt) {
  const fs::path games = Scratch() / "games-prefix";
  fs::create_directories(games / "games");
  fs::create_directories(games / "share" / "games");
  fs::copy_file(Prefix() / "bin" / "downtown", games / "games" / "downtown");
  fs::copy(Prefix() / "share" / "downtown", games / "share" / "games" / "downtown",
           fs::copy_options::recursive);
  const std::string exe = (games / "games" / "downtown").string();
  const std::string dataDir = (Scratch() / "games-saves").string();

  const RunResult run =
      RunProgram(exe, {"--headless", "--frames", "5", "--data-dir", dataDir}, Scratch());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("ran 5 frames"), std::string::npos) << run.out;

  const fs::path nowhere = Scratch() / "no-data-here";
  const RunResult given = RunProgram(
      exe, {"--headless", "--frames", "5", "--data-dir", dataDir, "--data-root", nowhere.string()},
      Scratch());
  EXPECT_EQ(given.exitCode, 1);
  EXPECT_NE(given.err.find("The data root " + nowhere.string() + " does not exist"),
            std::string::npos)
      << given.err;

  // share/downtown beside the games one: the plain prefix's copy comes first, so a damaged
  // one there is the one read, and says so.
  fs::create_directories(games / "share" / "downtown");
  const RunResult shadowed =
      RunProgram(exe, {"--headless", "--frames", "5", "--data-dir", dataDir}, Scratch());
  EXPECT_EQ(shadowed.exitCode, 1) << shadowed.out;
  EXPECT_EQ(shadowed.ErrorLines(), 1) << shadowed.err;
}

TEST_F(InstallTest, TheDesktopEntryIconAndMetainfoAreInstalledAndValid) {
  const std::string id = DOWNTOWN_APP_ID;
  const fs::path desktop = Prefix() / "share" / "applications" / (id + ".desktop");
  const fs::path metainfo = Prefix() / "share" / "metainfo" / (id + ".metainfo.xml");
  ASSERT_TRUE(fs::is_regular_file(desktop));
  ASSERT_TRUE(fs::is_regular_file(metainfo));

  const std::string entry = ReadWhole(desktop);
  for (const char* line : {"Name=Downtown\n", "Exec=downtown\n", "Categories=Game;ActionGame;\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  EXPECT_NE(entry.find("\nComment="), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;

  // Every hicolor size is a PNG of that size (width and height from its header).
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const std::string png =
        ReadWhole(Prefix() / "share" / "icons" / "hicolor" / dir / "apps" / (id + ".png"));
    ASSERT_GE(png.size(), 24u) << dir;
    EXPECT_EQ(png.substr(1, 3), "PNG") << dir;
    const auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) |
             (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) |
             static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), size) << dir;
    EXPECT_EQ(be32(20), size) << dir;
  }
  const std::string svg =
      ReadWhole(Prefix() / "share" / "icons" / "hicolor" / "scalable" / "apps" / (id + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);

  // The metainfo's release is the version --version prints.
  const std::string meta = ReadWhole(metainfo);
  const std::string version = CommandLine::VersionLine().substr(std::string("downtown ").size());
  EXPECT_NE(meta.find("<release version=\"" + version + "\""), std::string::npos) << meta;
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(meta.find("<screenshot type=\"default\">"), std::string::npos);
  EXPECT_EQ(meta.find('@'), std::string::npos) << "a placeholder was left unconfigured";

  if (Have("desktop-file-validate")) {
    const RunResult r = RunProgram("desktop-file-validate", {desktop.string()}, Scratch());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
  }
  if (Have("appstreamcli")) {
    const RunResult r =
        RunProgram("appstreamcli", {"validate", "--no-net", metainfo.string()}, Scratch());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  if (!Have("desktop-file-validate") || !Have("appstreamcli"))
    GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed";
}

// The manual is the --help table in man(7) markup: every option, and groff reads it
// without a warning.
TEST_F(InstallTest, TheManualListsEveryOption) {
  const fs::path page = Prefix() / "share" / "man" / "man6" / "downtown.6";
  ASSERT_TRUE(fs::is_regular_file(page));
  const std::string man = ReadWhole(page);
  EXPECT_EQ(man.rfind(".TH DOWNTOWN 6 ", 0), 0u) << man.substr(0, 80);
  EXPECT_NE(man.find(CommandLine::VersionLine()), std::string::npos);
  for (const CommandLine::Option& o : CommandLine::Options()) {
    std::string name;
    for (const char c : std::string(o.name))
      name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(".TP\n\\fB" + name + "\\fR"), std::string::npos) << o.name;
  }
  EXPECT_EQ(man.find('`'), std::string::npos);
  if (!Have("groff")) GTEST_SKIP() << "groff is not installed";
  const RunResult r =
      RunProgram("groff", {"-man", "-Tutf8", "-ww", "-z", page.string()}, Scratch());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const RunResult text =
      RunProgram("groff", {"-man", "-Tascii", "-P-cbou", page.string()}, Scratch());
  EXPECT_NE(text.out.find("--render-scale PERCENT"), std::string::npos) << text.out;
}

// Every licence the credits name ships in full beside them: licenses/<name>, where a
// trailing '+' ("or any later version") reads as version N's text.
TEST_F(InstallTest, EveryLicenceTheCreditsNameShipsInFull) {
  const fs::path doc = Prefix() / "share" / "doc" / "downtown";
  const std::string credits = ReadWhole(doc / "CREDITS.md");
  ASSERT_FALSE(credits.empty());
  EXPECT_EQ(credits, ReadWhole(fs::path(DOWNTOWN_SOURCE_DIR) / "data" / "CREDITS.md"));
  EXPECT_NE(ReadWhole(doc / "LICENSE").find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
  // The documents the game's links open: the README beside the credits, the policy and the
  // terms with the data.
  EXPECT_NE(ReadWhole(doc / "README.md").find("Downtown"), std::string::npos);
  for (const char* page : {"privacy.html", "terms.html"})
    EXPECT_FALSE(ReadWhole(Prefix() / "share" / "downtown" / "docs" / page).empty()) << page;

  std::set<std::string> named;
  std::istringstream in(credits);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| data/", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 4u) << line;
    const std::size_t first = cells[3].find_first_not_of(' ');
    const std::size_t last = cells[3].find_last_not_of(' ');
    named.insert(first == std::string::npos ? "" : cells[3].substr(first, last - first + 1));
  }
  // The game's own drawings are under the game's licence.
  if (credits.find("(GPL-3.0-or-later)") != std::string::npos) named.insert("GPL-3+");
  ASSERT_GE(named.size(), 5u);

  // How each text begins, so that a file under the right name holds the right licence.
  const std::map<std::string, std::string> title = {
      {"GPL-2", "Version 2, June 1991"},
      {"GPL-3", "Version 3, 29 June 2007"},
      {"CC-BY-SA-3.0", "Attribution-ShareAlike 3.0 Unported"},
      {"CC-BY-3.0", "Attribution 3.0 Unported"},
      {"public-domain", "Public domain"},
  };
  for (std::string licence : named) {
    const std::string file =
        licence.back() == '+' ? licence.substr(0, licence.size() - 1) : licence;
    const std::string text = ReadWhole(doc / "licenses" / file);
    ASSERT_TRUE(title.contains(file)) << licence << ": no known text";
    EXPECT_NE(text.substr(0, 400).find(title.at(file)), std::string::npos) << licence;
    EXPECT_GT(text.size(), file == "public-domain" ? 100u : 10000u) << licence;
  }
}

}  // namespace
}  // namespace dt::test
