/*
 * Holds the process-wide state of the running game and the services built on it: quitting, focus,
 * opening links, pacing frames and reading settings. Everything lives in one AppState reached
 * through S(), with no locking, so callers on several threads would have to coordinate themselves.
 * Links pass through OpenURL, which either refuses them or records them and hands them to the
 * installed opener. Settings load on first request and stay cached until ReloadSettings runs
 * again.
 */
#include "platform/core/Application.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace dt {

namespace {
struct AppState {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  bool quitting = false;
  bool focused = true;
  std::function<void(const std::string&)> opener;
  std::vector<std::string> opened;
  bool settingsLoaded = false;
  Application::Settings settings;
  // The zero time point means no frame has been paced yet.
  std::chrono::steady_clock::time_point frameStart{};
  // -1 leaves the rate to PaceFrame's argument; 0 turns waiting off.
  int frameRateCap = -1;
};
// A function-local static is built on first use, so code running during static initialisation can
// call in too.
AppState& S() {
  static AppState s;
  return s;
}
}  // namespace

RuntimePlatform Application::platform() {
  return S().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
  S().platform = p;
}

void Application::Quit() {
  // The flag is set even without a current world, so isQuitting answers true either way.
  S().quitting = true;
  if (World* w = World::Current()) w->Quit();
}
bool Application::isQuitting() {
  return S().quitting;
}
bool Application::focused() {
  return S().focused;
}
void Application::SetFocused(bool focused) {
  S().focused = focused;
}

namespace {
// Without slashes or a leading dot, a name can neither step into another directory nor be "..".
// The unsigned char parameter matters because isalnum is undefined for negative values.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
  });
}
}  // namespace

std::string Application::FindDocument(const std::string& name) {
  if (!PlainFileName(name)) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  // The build tree links its data to the source tree's: the source root is beside that.
  const fs::path data = fs::weakly_canonical(AssetRegistry::Get().root(), ec);
  // Data at /usr/share/games/downtown gives /usr/share here, so the documents are looked for in
  // /usr/share/doc/downtown. Any other layout uses the data directory's parent.
  const fs::path share = data.parent_path().filename() == "games" ? data.parent_path().parent_path()
                                                                  : data.parent_path();
  const fs::path places[] = {data / "docs", data, share / "doc" / "downtown", data.parent_path()};
  // The first match wins, so the order of places is the precedence. The error_code overload makes
  // an unreadable place count as no match instead of throwing.
  for (const fs::path& dir : places) {
    const fs::path file = dir / name;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return {};
}

bool Application::OpenURL(const std::string& url) {
  if (url.rfind("doc:", 0) == 0) {
    const std::string name = url.substr(4);
    const std::string file = FindDocument(name);
    if (file.empty()) {
      Log::Error("OpenURL refused: '" + Log::Printable(url) +
                 "' names no document shipped with the game");
      return false;
    }
    // A file link is made here, from a file the game ships; file links from elsewhere
    // stay refused below.
    std::string link = "file://";
    // Bytes outside the plain set become a percent sign and two hex digits: a space, 0x20, splits
    // into 2 and 0 and is written as %20.
    for (unsigned char c : file) {
      if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
        link.push_back(static_cast<char>(c));
      } else {
        static const char* kHex = "0123456789ABCDEF";
        link += {'%', kHex[c >> 4], kHex[c & 15]};
      }
    }
    S().opened.push_back(link);
    Log::Info("OpenURL: " + Log::Printable(link));
    if (S().opener) S().opener(link);
    return true;
  }
  std::string scheme = url.substr(0, url.find(':'));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool allowed = url.find(':') != std::string::npos &&
                 ((scheme == "http" || scheme == "https") ? url.find("://") == scheme.size()
                                                          : scheme == "mailto");
  bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (!allowed || !clean) {
    Log::Error("OpenURL refused: '" + Log::Printable(url) +
               "' is not an http, https or mailto link");
    return false;
  }
  // The link is recorded and true returned even when no opener is installed, so true means
  // accepted, not shown.
  S().opened.push_back(url);
  Log::Info("OpenURL: " + Log::Printable(url));
  if (S().opener) S().opener(url);
  return true;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
  S().opener = std::move(opener);
}

const std::vector<std::string>& Application::openedUrls() {
  return S().opened;
}

void Application::SetFrameRateCap(int fps) {
  S().frameRateCap = fps < 0 ? -1 : fps;
}
int Application::frameRateCap() {
  return S().frameRateCap;
}

// Called once per frame, it sleeps until one frame budget after the previous frame's start. A cap
// of 0 or more overrides targetFrameRate, and a resulting rate of 0 or less never waits. The first
// call only records its time.
void Application::PaceFrame(int targetFrameRate) {
  using Clock = std::chrono::steady_clock;
  AppState& s = S();
  const Clock::time_point now = Clock::now();
  const int fps = s.frameRateCap >= 0 ? s.frameRateCap : targetFrameRate;
  if (fps > 0 && s.frameStart != Clock::time_point{}) {
    const auto budget =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const Clock::time_point due = s.frameStart + budget;
    if (now < due) {
      std::this_thread::sleep_until(due);
      // Storing the due time rather than the wake-up time keeps oversleeping from adding up. At 50
      // fps the budget is 20 ms: waking at 21 ms still puts the next due time at 40 ms.
      s.frameStart = due;
      return;
    }
  }
  // A late frame restarts the schedule from now, so the following frames do not rush to make up
  // the lost time.
  s.frameStart = now;
}

namespace {
// Longest text setting: an address or a link, never a page of text.
constexpr std::size_t kMaxSettingText = 2048;
// Highest level number a setting may name (the level must also exist in the scene).
constexpr long long kMaxDemoLevel = 99;
// A look scale above this turns the view round many times per pixel.
constexpr double kMaxLookPerPixel = 10;
}  // namespace

void Application::ReloadSettings() {
  AppState& s = S();
  // Set before reading, so a missing or damaged file is not read again on every settings() call.
  s.settingsLoaded = true;
  // Starting from defaults means a key removed from the file loses its earlier value on reload,
  // and that the value kept after a bad entry is the built-in one.
  s.settings = Settings{};
  const std::string path = AssetRegistry::Get().root() + "/settings/app.json";
  std::string text, error;
  BoundedFile::Fault fault = BoundedFile::Fault::kNone;
  if (!BoundedFile::Read(path, kMaxSettingsBytes, "settings file", &text, &error, {}, &fault)) {
    // No settings file is an install that keeps every default.
    if (fault != BoundedFile::Fault::kMissing) Log::Error(error + "; using built-in settings");
    return;
  }
  nlohmann::json j;
  if (const std::string bad = BoundedFile::ParseJson(text, &j); !bad.empty()) {
    Log::Error(path + ": " + bad + "; using built-in settings");
    return;
  }
  if (!j.is_object()) {
    Log::Error(path + ": not a JSON object; using built-in settings");
    return;
  }
  // A bad value keeps its built-in default, with one message naming it.
  auto bad = [&](const std::string& key, const std::string& expected, const std::string& kept) {
    Log::Error(path + ": \"" + key + "\" must be " + expected + "; using " + kept);
  };
  // The limit counts bytes, so text outside ASCII reaches it with fewer characters.
  auto readText = [&](const std::string& key, const nlohmann::json& v, std::string& out) {
    if (v.is_string() && v.get_ref<const std::string&>().size() <= kMaxSettingText)
      out = v.get<std::string>();
    else
      bad(key, "a string of at most " + std::to_string(kMaxSettingText) + " characters",
          "\"" + out + "\"");
  };
  auto scale = [&](const std::string& key, const nlohmann::json& v, float& out) {
    if (v.is_number() && v.get<double>() > 0 && v.get<double>() <= kMaxLookPerPixel)
      out = v.get<float>();
    else
      bad(key, "a number above 0 and at most " + std::to_string(static_cast<int>(kMaxLookPerPixel)),
          std::to_string(out));
  };
  Settings& out = s.settings;
  for (const auto& [key, v] : j.items()) {
    if (key == "appName") {
      readText(key, v, out.appName);
    } else if (key == "supportEmail") {
      readText(key, v, out.supportEmail);
    } else if (key == "feedbackPage") {
      readText(key, v, out.feedbackPage);
    } else if (key == "developerPage") {
      readText(key, v, out.developerPage);
    } else if (key == "storePage") {
      readText(key, v, out.storePage);
    } else if (key == "privacyPolicy") {
      readText(key, v, out.privacyPolicy);
    } else if (key == "termsConditions") {
      readText(key, v, out.termsConditions);
    } else if (key == "demoLevel") {
      // Read as the widest integer first: a value past int would wrap to another level.
      if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= kMaxDemoLevel)
        out.demoLevel = v.get<int>();
      else
        bad(key, "a whole number from 1 to " + std::to_string(kMaxDemoLevel),
            std::to_string(out.demoLevel));
    } else if (key == "mouseLookPerPixel") {
      scale(key, v, out.mouseLookPerPixel);
    } else if (key == "touchLookPerPixel") {
      scale(key, v, out.touchLookPerPixel);
    } else {
      // An unknown key is only reported; the remaining keys still apply.
      Log::Error(path + ": unknown setting \"" + key + "\"");
    }
  }
}

// The reference points at the shared state, so a later ReloadSettings changes what a holder sees
// through it.
const Application::Settings& Application::settings() {
  if (!S().settingsLoaded) ReloadSettings();
  return S().settings;
}

}  // namespace dt
