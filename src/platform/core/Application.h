#pragma once
// Application services: the platform the game runs on, quitting, opening links, the target
// frame rate, and the game's own settings (name, links, support address) from
// data/settings/app.json. The phone's back key reaches the game as KeyCode::Escape (the
// device layer maps it), so Android-only back-key rules read Escape under Android.
#include <cstddef>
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
    // Where feedback goes when there is no support address to write to.
    std::string feedbackPage;
    std::string developerPage;
    std::string storePage;
    std::string privacyPolicy;
    std::string termsConditions;
    // The level the headless demo plays (a run with no display and nothing asked for).
    int demoLevel = 5;
    // "Mouse X"/"Mouse Y" units per pixel of look: a mouse moves many more pixels for a
    // turn than a thumb drags across a phone, so each device has its own scale.
    float mouseLookPerPixel = 0.025f;
    float touchLookPerPixel = 0.1f;
  };

  static RuntimePlatform platform();
  // Tests set the platform to exercise the Android-only rules.
  static void SetPlatform(RuntimePlatform p);
  static void Quit();
  static bool isQuitting();

  // Whether the game's window has the input focus (headless runs always have it). The
  // window layer keeps it; the game pauses a running level when it goes.
  static bool focused();
  static void SetFocused(bool focused);

  // Opens http, https and mailto links only; anything else is refused and logged.
  // "doc:NAME" opens a document shipped with the game (the privacy policy, the README,
  // the credits) as a file link, found where the game's data and documents are installed;
  // NAME is a plain file name. Returns whether the link was handed on.
  static bool OpenURL(const std::string& url);
  // The shipped document `name` (absolute), or empty when it is no plain file name or
  // none of the places holds it: <data>/docs, <data>, the installed share/doc/downtown
  // beside the data, or the source tree's root above it.
  static std::string FindDocument(const std::string& name);
  // Who opens accepted links (the window layer installs the desktop opener); headless
  // runs only log them.
  static void SetUrlOpener(std::function<void(const std::string&)> opener);
  static const std::vector<std::string>& openedUrls();

  // The player's own frame-rate cap for the window loop: it replaces the game's target
  // frame rate (the world's Time::targetFrameRate) there. 0: as fast as the display allows;
  // -1 (the default): no cap of the player's, the game's target holds.
  static void SetFrameRateCap(int fps);
  static int frameRateCap();
  // Called once per presented frame by the window loop with the world's target frame rate:
  // sleeps out the rest of the frame when a frame-rate cap or a target frame rate is set.
  // Headless runs never call it (their clock is fixed).
  static void PaceFrame(int targetFrameRate);

  // Largest settings/app.json read; it holds a few lines.
  static constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
  static const Settings& settings();
  // Re-reads settings/app.json under the data root (tests, after changing the root).
  static void ReloadSettings();
};

}  // namespace dt
