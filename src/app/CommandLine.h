#pragma once
// The game's command line. Parse errors are one clear message for the user.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dt {

struct CommandLine {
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
  // Measure instead of play: frame cost per level (--level: that one only; --frames: per
  // level, default 3600), scene loads and the settings store; prints a table.
  bool bench = false;
  // The game plays itself (the level pilot): the --level given, or the whole game from the
  // screen the run starts on. Saved progress is not touched unless --data-dir is given.
  bool pilot = false;

  // False with `error` set on an unknown option or a bad value.
  bool Parse(const std::vector<std::string>& args, std::string* error);
  static const char* Usage();
};

}  // namespace dt
