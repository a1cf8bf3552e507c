#pragma once
// The game's command line. Parse errors are one clear message for the user. Every option
// is described once, in Options(): --help, the man page and the README's table are all
// made from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dt {

struct CommandLine {
  // One option as the user sees it. `meaning` is Markdown as the README shows it
  // (`code` spans only); --help drops the backticks, the man page sets them in bold.
  struct Option {
    const char* name;     // "--level"
    const char* value;    // "N", or nullptr for a switch
    const char* meaning;  // one paragraph
  };

  bool headless = false;
  int scene = 0;
  bool sceneGiven = false;
  long frames = -1;  // -1: until the game quits (headless default: 600)
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  // --data-root DIR: the game's data (scenes, templates, assets); default: found beside
  // the executable.
  std::string dataRoot;
  int level = 0;  // 0: as saved
  std::string script, record, screenshot;
  bool fullscreen = false;
  // The debug log on the console as well as in the data directory's last-run.log.
  bool verbose = false;
  // --window WxH: the windowed size in pixels (0: the default 1280 x 720).
  int windowWidth = 0, windowHeight = 0;
  // --render-scale P: the 3D scene drawn at P percent of the window per axis, stretched to
  // it (0: the GL's default, smaller under a software GL).
  int renderScalePercent = 0;
  bool help = false;
  bool version = false;
  // Measure instead of play: frame cost per level (--level: that one only; --frames: per
  // level, default 3600), scene loads and the settings store; prints a table.
  bool bench = false;
  // The game plays itself (the level pilot): the --level given, or the whole game from the
  // screen the run starts on. Saved progress is not touched unless --data-dir is given.
  bool pilot = false;

  // False with `error` set on an unknown option or a bad value. `--opt=value` is read as
  // `--opt value`.
  bool Parse(const std::vector<std::string>& args, std::string* error);

  static std::span<const Option> Options();
  // "usage: downtown [--headless] ..." wrapped to 80 columns, with a closing newline.
  static std::string Usage();
  // What --help prints: the usage, then every option with its meaning.
  static std::string Help();
  // The README's option table, one Markdown row an option, header first.
  static std::string MarkdownTable();
  // The option nearest to `unknown` by edit distance, or nullptr when none is near.
  static const Option* Nearest(const std::string& unknown);
  // "1.2.3", the project's version in CMakeLists.txt.
  static std::string Version();
  // "downtown 1.2.3"
  static std::string VersionLine();
};

}  // namespace dt
