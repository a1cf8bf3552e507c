/*
 * Turns the argument list into the fields of CommandLine and builds the texts that describe the
 * options. The kOptions table feeds the usage line, the help, the Markdown table and the "did you
 * mean" suggestions, while Parse recognises names in its own chain of comparisons, so a new option
 * has to be added in both places. Parse walks the arguments once, checks values with ToLong and
 * ToSize, and stops at the first problem with a message in `error`. It starts nothing itself:
 * modes such as help or bench are only recorded as flags for the caller.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/core/Log.h"

#ifndef DOWNTOWN_VERSION
#error "DOWNTOWN_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace dt {

namespace {
// Accepts a decimal number only when it fills the whole string: "12x", " 12", "+12", an empty
// string and a number too big for long all fail. On "12x" from_chars has already stored 12 in
// *out, so callers must use *out only after a true result.
bool ToLong(const std::string& s, long* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// Sides are compared with this as long, before the narrowing cast, so the value that reaches an
// int always fits.
constexpr long kMaxWindowSide = 16384;

// "1280x720" into its two sides, each from 1 to kMaxWindowSide.
bool ToSize(const std::string& s, int* w, int* h) {
  // Splits at the first 'x', so "1280x720x2" leaves "720x2" as the second side and fails in
  // ToLong. *w and *h are written only after both sides pass, so a bad size leaves the caller's
  // values as they were.
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  long a = 0, b = 0;
  if (!ToLong(s.substr(0, x), &a) || !ToLong(s.substr(x + 1), &b)) return false;
  if (a < 1 || b < 1 || a > kMaxWindowSide || b > kMaxWindowSide) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

// The README's order: how a run is shaped, where it keeps things, what it plays, then
// the window, the console and the other modes.
constexpr CommandLine::Option kOptions[] = {
    {"--headless", nullptr, "no window: fixed 1/60 s clock, silent audio, scripted input"},
    {"--scene", "N",
     "start at build index N (0 loading, 1 main menu, 2 level selection, 3 vehicle selection, 4 "
     "gameplay)"},
    {"--frames", "F",
     "run F frames, then quit (headless default 600); in a window it also logs the frame rate, "
     "drawing without vsync"},
    {"--seed", "S", "seed the game's random generator"},
    {"--data-dir", "DIR",
     "where saved progress and the analytics log live (default `$XDG_DATA_HOME/downtown`, else "
     "`~/.local/share/downtown`); one copy of the game at a time uses it, a second one stops with "
     "a message"},
    {"--data-root", "DIR",
     "where the game's data (scenes, templates, assets, settings) is read from (default: `data/` "
     "beside the executable in a build tree; when installed, `../share/downtown/` or "
     "`../share/games/downtown/` beside it)"},
    {"--level", "N",
     "the level the gameplay scene starts (1..10); without `--scene`, the game starts in that "
     "level"},
    {"--script", "FILE", "replay an input script (see `docs/input-script.md`)"},
    {"--record", "FILE", "write what the player did in the input-script format"},
    {"--screenshot", "FILE", "write a PNG of frame F (default 60) and quit; needs a window"},
    {"--fullscreen", nullptr, "open the window desktop-sized, without borders"},
    {"--window", "WxH",
     "the window's size in pixels (default: the size the window had when the game last closed, "
     "else 1280x720; timed runs and screenshots always use 1280x720)"},
    {"--render-scale", "PERCENT",
     "draw the 3D scene at PERCENT (25..100) of the window's size per axis, stretched to the "
     "window (default: 100, less under a software GL)"},
    {"--verbose", nullptr,
     "show the debug log (every component's developer lines) on the console too; without it the "
     "console shows only the game's own lines (start, scenes, level outcome, coins, errors that "
     "stop the game). Either way the data directory's `last-run.log` keeps the whole log of the "
     "last run"},
    {"--pilot", nullptr,
     "the game plays itself with the level pilot: the `--level` given, or the whole game from its "
     "first screen (consent, story, level and vehicle selection, every level with Next); in a "
     "window or headless; on a private install unless `--data-dir` is given; exits 1 when the "
     "pilot cannot finish"},
    {"--bench", nullptr,
     "measure instead of play: frame cost per level with the level pilot (`--level`: that one; "
     "`--frames`: per level, default 3600), the stress table (N = 10 to 160 gunmen and walkers in "
     "one street), scene loads, settings store writes; in a private data directory"},
    {"--help", nullptr, "print this list of options and quit (also `-h`)"},
    {"--version", nullptr, "print the game's version and quit"},
};

// The meanings are written with Markdown backticks for MarkdownTable; the console help drops them
// here.
std::string WithoutBackticks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '`') out += c;
  return out;
}

// Words of `text` laid out from column `indent` to `width`; the first line continues `out`.
void Wrap(std::string* out, std::string_view text, std::size_t indent, std::size_t width) {
  // The caller must already have padded `out` to `indent`, since counting starts there without
  // looking at the text.
  std::size_t column = indent;
  bool lineStart = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The npos case needs its own branch: npos + 1 wraps round to 0, so substr would return the
    // same text again and the loop would never end.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word.empty()) continue;
    // The 1 is the space before the word. A word is never wrapped at the start of a line, so one
    // longer than the room available overflows its line instead of producing blank ones.
    if (!lineStart && column + 1 + word.size() > width) {
      *out += '\n';
      out->append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      *out += ' ';
      ++column;
    }
    *out += word;
    column += word.size();
    lineStart = false;
  }
}

// Gives "[--seed S]" for an option with a value and "[--headless]" for a flag, whose value is
// null.
std::string Synopsis(const CommandLine::Option& o) {
  std::string s = std::string("[") + o.name;
  if (o.value) s += std::string(" ") + o.value;
  return s + "]";
}

// Edits between two names: a letter added, dropped, changed, or two neighbours swapped.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i letters of `a` into the first j of `b`. The extra
  // row and column stand for empty prefixes, which cost one edit per letter.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Without this step two swapped neighbours would cost two changes: "--lveel" is 1 away from
      // "--level", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}
}  // namespace

std::span<const CommandLine::Option> CommandLine::Options() {
  return kOptions;
}

std::string CommandLine::Version() {
  return DOWNTOWN_VERSION;
}

std::string CommandLine::VersionLine() {
  return "downtown " + Version();
}

std::string CommandLine::Usage() {
  const std::string lead = "usage: downtown";
  std::string out = lead;
  std::size_t column = lead.size();
  for (const Option& o : kOptions) {
    const std::string item = Synopsis(o);
    // Breaks before an item that would pass column 90. The new line gets 15 spaces, the length of
    // the lead, and the item's own leading space then puts it under the first item of the line
    // above.
    if (column + 1 + item.size() > 90) {
      out += '\n';
      out.append(lead.size(), ' ');
      column = lead.size();
    }
    out += ' ' + item;
    column += 1 + item.size();
  }
  return out + '\n';
}

std::string CommandLine::Help() {
  constexpr std::size_t kIndent = 24, kWidth = 80;
  std::string out = Usage() +
                    "\nA single-player city action game: ten story levels, on foot, in cars and "
                    "on bikes.\n\n";
  for (const Option& o : kOptions) {
    std::string head = std::string("  ") + o.name;
    if (o.value) head += std::string(" ") + o.value;
    out += head;
    // At least two spaces must separate the option from its meaning. "  --render-scale PERCENT" is
    // 24 characters, so its meaning starts on the next line; the test also keeps the subtraction
    // in the other branch from going below zero.
    if (head.size() + 2 > kIndent) {
      out += '\n';
      out.append(kIndent, ' ');
    } else {
      out.append(kIndent - head.size(), ' ');
    }
    Wrap(&out, WithoutBackticks(o.meaning), kIndent, kWidth);
    out += '\n';
  }
  out += "\nBad options or bad data stop the program with one clear message and a non-zero exit.\n";
  return out;
}

std::string CommandLine::MarkdownTable() {
  std::string out = "| option | meaning |\n|---|---|\n";
  for (const Option& o : kOptions) {
    // Backticks in the meaning stay here, as Markdown uses them. A '|' in a name or meaning would
    // split the row into extra cells.
    out += std::string("| `") + o.name + (o.value ? std::string(" ") + o.value : "") + "` | " +
           o.meaning + " |\n";
  }
  return out;
}

const CommandLine::Option* CommandLine::Nearest(const std::string& unknown) {
  // The start of one option's name, else a typo of a letter or two (a missing dash too).
  const Option* prefixOf = nullptr;
  int prefixes = 0;
  const Option* best = nullptr;
  // Starting at 3 with a strict comparison accepts at most two edits; on a tie the option listed
  // first wins.
  std::size_t bestDistance = 3;
  for (const Option& o : kOptions) {
    const std::string_view name = o.name;
    // Requires more than the two dashes and one letter, so "--s" does not count as the start of a
    // name.
    if (unknown.size() > 3 && name.starts_with(unknown)) {
      prefixOf = &o;
      ++prefixes;
    }
    const std::size_t d = EditDistance(unknown, name);
    if (d < bestDistance) {
      bestDistance = d;
      best = &o;
    }
  }
  // A prefix decides only when it fits exactly one option. "--he" starts both --headless and
  // --help, so the edit distance chooses --help, two letters away. Null means nothing was close
  // enough.
  return prefixes == 1 ? prefixOf : best;
}

// `args` must not include the program name, as the first element is already read as an option. A
// repeated option keeps its last value. On failure, fields set by earlier arguments stay set, and
// `error` must not be null.
bool CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // --opt=value is --opt value; the value may be empty, or hold '=' itself.
    std::string a = args[i];
    std::optional<std::string> inlineValue;
    if (a.starts_with("--")) {
      const auto eq = a.find('=');
      if (eq != std::string::npos) {
        inlineValue = a.substr(eq + 1);
        a.resize(eq);
      }
    }
    // Fetches the current option's value, from after the '=' if there is one, else from the next
    // argument.
    auto value = [&](std::string* out) {
      if (inlineValue) {
        *out = *inlineValue;
        // Marks the inline value as used; one still present after the chain belongs to a flag that
        // takes none.
        inlineValue.reset();
        return true;
      }
      // The next argument is taken as it stands, even when it starts with a dash, and advancing i
      // keeps the loop from reading it as an option.
      if (i + 1 >= args.size()) {
        *error = Log::Printable(a) + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    // Both bounds are inclusive. ToLong may write to *out before a failure, which is why branches
    // pass the local `n` and copy it to a field only on success.
    auto number = [&](long lo, long hi, long* out) {
      std::string v;
      if (!value(&v)) return false;
      if (!ToLong(v, out) || *out < lo || *out > hi) {
        *error = a + " expects a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", got '" + Log::Printable(v) + "'";
        return false;
      }
      return true;
    };
    long n = 0;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--window") {
      std::string v;
      if (!value(&v)) return false;
      if (!ToSize(v, &windowWidth, &windowHeight)) {
        *error = "--window expects WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxWindowSide) +
                 ", got '" + Log::Printable(v) + "'";
        return false;
      }
    } else if (a == "--render-scale") {
      if (!number(25, 100, &n)) return false;
      renderScalePercent = static_cast<int>(n);
    } else if (a == "--bench") {
      bench = true;
    } else if (a == "--pilot") {
      pilot = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later on the line still fails.
      help = true;
    } else if (a == "--version") {
      version = true;
    } else if (a == "--scene") {
      if (!number(0, 99, &n)) return false;
      scene = static_cast<int>(n);
      // Lets the caller tell an explicit --scene from the field's default.
      sceneGiven = true;
    } else if (a == "--frames") {
      if (!number(0, 1000000000L, &n)) return false;
      frames = n;
    } else if (a == "--seed") {
      // The number is parsed as a signed long, so seeds stop at its 64-bit maximum although the
      // field is unsigned.
      if (!number(0, 0x7fffffffffffffffL, &n)) return false;
      seed = static_cast<std::uint64_t>(n);
    } else if (a == "--level") {
      if (!number(1, 10, &n)) return false;
      level = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(&dataDir)) return false;
      if (dataDir.empty()) {
        *error = "--data-dir needs a directory";
        return false;
      }
    } else if (a == "--data-root") {
      if (!value(&dataRoot)) return false;
      if (dataRoot.empty()) {
        *error = "--data-root needs a directory";
        return false;
      }
    } else if (a == "--script") {
      if (!value(&script)) return false;
      if (script.empty()) {
        *error = "--script needs a file";
        return false;
      }
    } else if (a == "--record") {
      if (!value(&record)) return false;
      if (record.empty()) {
        *error = "--record needs a file";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(&screenshot)) return false;
    } else {
      *error = "unknown option '" + Log::Printable(args[i]) + "'";
      // Compares the name without its value: "--sede=5" is looked up as "--sede", one swap from
      // --seed, where "=5" would add two edits and lose the suggestion.
      if (const Option* near = Nearest(inlineValue ? a : args[i]))
        *error += std::string("; did you mean ") + near->name + "?";
      return false;
    }
    // Catches "--headless=1", and also "--headless=", since an empty inline value still counts as
    // given.
    if (inlineValue) {
      *error = a + " takes no value, got '" + Log::Printable(*inlineValue) + "'";
      return false;
    }
  }
  // Checked after the loop so that the order of the two options does not matter.
  if (pilot && !script.empty()) {
    *error = "--pilot and --script both play the game; give one of them";
    return false;
  }
  return true;
}

}  // namespace dt
