#include "app/CommandLine.h"

#include <charconv>

#include "platform/core/Log.h"

namespace dt {

namespace {
bool ToLong(const std::string& s, long* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

constexpr long kMaxWindowSide = 16384;

// "1280x720" into its two sides, each from 1 to kMaxWindowSide.
bool ToSize(const std::string& s, int* w, int* h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  long a = 0, b = 0;
  if (!ToLong(s.substr(0, x), &a) || !ToLong(s.substr(x + 1), &b)) return false;
  if (a < 1 || b < 1 || a > kMaxWindowSide || b > kMaxWindowSide) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}
}  // namespace

const char* CommandLine::Usage() {
  return "usage: downtown [--headless] [--scene N] [--frames F] [--seed S] [--data-dir DIR]\n"
         "                [--level N] [--script FILE] [--record FILE] [--screenshot FILE]\n"
         "                [--fullscreen] [--window WxH] [--verbose] [--bench]\n"
         "                [--data-root DIR] [--render-scale PERCENT] [--pilot]\n";
}

bool CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = Log::Printable(a) + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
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
      help = true;
    } else if (a == "--scene") {
      if (!number(0, 99, &n)) return false;
      scene = static_cast<int>(n);
      sceneGiven = true;
    } else if (a == "--frames") {
      if (!number(0, 1000000000L, &n)) return false;
      frames = n;
    } else if (a == "--seed") {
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
      *error = "unknown option '" + Log::Printable(a) + "'";
      return false;
    }
  }
  if (pilot && !script.empty()) {
    *error = "--pilot and --script both play the game; give one of them";
    return false;
  }
  return true;
}

}  // namespace dt
