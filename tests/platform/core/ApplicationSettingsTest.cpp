// settings/app.json: every value is checked for type and range; a bad one keeps its
// built-in default and says so once, naming the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

// Points the asset registry at a temporary directory that holds nothing but a settings file, so
// each test decides what the application reads.
class ApplicationSettingsTest : public ::testing::Test {
 protected:
  // The previous root is remembered before it is replaced, because the registry is shared with the
  // other tests.
  ApplicationSettingsTest() {
    root = fs::temp_directory_path() / ("dt-app-settings-" + std::to_string(::getpid()));
    fs::create_directories(root / "settings");
    previousRoot = AssetRegistry::Get().root();
    AssetRegistry::Get().SetRoot(root.string());
  }
  // The order matters: the root goes back first, so the reload reads the usual settings and not
  // the test's, and the directory is removed once nothing needs it.
  ~ApplicationSettingsTest() override {
    AssetRegistry::Get().SetRoot(previousRoot);
    Application::ReloadSettings();
    fs::remove_all(root);
  }
  // Replaces the whole file, then reloads. The log is cleared in between, so its lines belong to
  // this text alone. The result refers to the application's own settings, so check it before the
  // next call.
  const Application::Settings& Read(const std::string& text) {
    std::ofstream(root / "settings/app.json", std::ios::trunc) << text;
    log.Clear();
    Application::ReloadSettings();
    return Application::settings();
  }

  fs::path root;
  std::string previousRoot;
  LogCapture log;
};

TEST_F(ApplicationSettingsTest, GoodValuesAreRead) {
  // Keys left out, such as the store page, are no error: they produce no message.
  const auto& s = Read(R"({"appName": "D", "supportEmail": "a@b.example", "demoLevel": 3,
                           "mouseLookPerPixel": 0.5, "touchLookPerPixel": 10})");
  EXPECT_EQ(s.appName, "D");
  EXPECT_EQ(s.supportEmail, "a@b.example");
  EXPECT_EQ(s.demoLevel, 3);
  EXPECT_FLOAT_EQ(s.mouseLookPerPixel, 0.5f);
  EXPECT_FLOAT_EQ(s.touchLookPerPixel, 10.0f);
  EXPECT_FALSE(log.ContainsError("app.json"));
}

TEST_F(ApplicationSettingsTest, BadValuesKeepTheDefaultWithOneMessage) {
  // A freshly made settings object holds the built-in values, so the test need not repeat them.
  const Application::Settings defaults;
  // 2147483648 is one more than a 32 bit int can hold, and 1e308 is a valid double but too large
  // for a float. Both must be refused before they are narrowed. The last case differs from a real
  // key only in case.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"demoLevel": 2147483648})",
       "\"demoLevel\" must be a whole number from 1 to 99; using 5"},
      {R"({"demoLevel": 0})", "\"demoLevel\" must be a whole number from 1 to 99"},
      {R"({"demoLevel": 2.5})", "\"demoLevel\" must be a whole number from 1 to 99"},
      {R"({"demoLevel": "3"})", "\"demoLevel\" must be a whole number from 1 to 99"},
      {R"({"mouseLookPerPixel": 1e308})", "\"mouseLookPerPixel\" must be a number above 0"},
      {R"({"touchLookPerPixel": -1})", "\"touchLookPerPixel\" must be a number above 0"},
      {R"({"appName": 7})", "\"appName\" must be a string of at most 2048 characters"},
      {R"({"storePage": null})", "\"storePage\" must be a string"},
      {R"({"demolevel": 3})", "unknown setting \"demolevel\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const auto& s = Read(text);
    EXPECT_EQ(log.Count(message), 1);
    // Together with the count above: the expected message appears once and nothing else is logged.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(s.demoLevel, defaults.demoLevel);
    EXPECT_EQ(s.appName, defaults.appName);
    EXPECT_FLOAT_EQ(s.mouseLookPerPixel, defaults.mouseLookPerPixel);
    EXPECT_FLOAT_EQ(s.touchLookPerPixel, defaults.touchLookPerPixel);
  }
}

}  // namespace
}  // namespace dt::test
