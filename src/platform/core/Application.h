#pragma once
// Application services: the platform the game runs on, quitting, opening links, and the
// game's own settings (name, links, support address) from data/settings/app.json.
#include <functional>
#include <string>
#include <vector>

namespace dt {

enum class RuntimePlatform { LinuxPlayer, Android, WindowsPlayer };

class Application {
 public:
  struct Settings {
    std::string appName = "Downtown";
    std::string supportEmail;
    std::string developerPage;
    std::string storePage;
    std::string privacyPolicy;
    std::string termsConditions;
  };

  static RuntimePlatform platform();
  // Tests set the platform to exercise the Android-only rules.
  static void SetPlatform(RuntimePlatform p);
  static void Quit();
  static bool isQuitting();

  // Opens http, https and mailto links only; anything else is refused and logged.
  // Returns whether the link was handed on.
  static bool OpenURL(const std::string& url);
  // Who opens accepted links (the window layer installs the desktop opener); headless
  // runs only log them.
  static void SetUrlOpener(std::function<void(const std::string&)> opener);
  static const std::vector<std::string>& openedUrls();

  static const Settings& settings();
  // Re-reads settings/app.json under the data root (tests, after changing the root).
  static void ReloadSettings();
};

}  // namespace dt
