// Data files are read with a size limit checked while reading, and a file far past any real
// one is refused before it is read; /dev/zero or a pipe, with no size and no end, is refused
// as not a regular file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputScript.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

namespace fs = std::filesystem;

class DataFileLimitTest : public SceneFixture {
 public:
  DataFileLimitTest() {
    root = fs::temp_directory_path() / ("dt-limits-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* d : {"scenes", "templates", "settings", "assets"})
      fs::create_directories(root / d);
    previousRoot = AssetRegistry::Get().root();
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["scenes/zero.json"]})";
    AssetRegistry::Get().SetRoot(root.string());
    SceneManager::Reload();
  }
  ~DataFileLimitTest() override {
    AssetRegistry::Get().SetRoot(previousRoot);
    SceneManager::Reload();
    Application::ReloadSettings();
    fs::remove_all(root);
  }
  // `rel` becomes /dev/zero, or a sparse file of `size` bytes.
  void Endless(const std::string& rel) {
    fs::remove(root / rel);
    fs::create_symlink("/dev/zero", root / rel);
  }
  void Sized(const std::string& rel, std::size_t size) {
    fs::remove(root / rel);
    std::ofstream(root / rel).close();
    fs::resize_file(root / rel, size);
  }
  std::string LoadScene() {
    std::string error;
    EXPECT_FALSE(world.LoadSceneNow(0, &error));
    return error;
  }
  std::string LoadSceneAsync() {
    auto op = SceneManager::LoadSceneAsync(0);
    // Until this load is done: the last error may be an earlier load's.
    for (int i = 0; i < 600 && !op->isDone(); ++i) Step();
    return world.lastLoadError();
  }
  std::string FindTemplate() {
    std::string error;
    EXPECT_EQ(AssetRegistry::Get().Find("templates/big", &error), nullptr);
    return error;
  }
  std::string Settings() {
    log.Clear();
    Application::ReloadSettings();
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Error) return l.text;
    return "";
  }
  std::string Script() {
    std::string error;
    EXPECT_FALSE(InputScript::Load((root / "scenes/script.json").string(), &error));
    return error;
  }

  fs::path root;
  std::string previousRoot;
};

TEST_F(DataFileLimitTest, EachKindOfFileIsRefusedPastItsLimit) {
  struct Case {
    const char* file;
    std::size_t limit;
    std::string (DataFileLimitTest::*read)();
    const char* message;
  };
  const Case cases[] = {
      {"scenes/zero.json", SceneLoader::kMaxSceneBytes, &DataFileLimitTest::LoadScene,
       "zero.json: the scene file is larger than 32 MiB"},
      {"scenes/zero.json", SceneLoader::kMaxSceneBytes, &DataFileLimitTest::LoadSceneAsync,
       "zero.json: the scene file is larger than 32 MiB"},
      {"templates/big.json", AssetRegistry::kMaxTemplateBytes, &DataFileLimitTest::FindTemplate,
       "big.json: the template is larger than 16 MiB"},
      {"settings/app.json", Application::kMaxSettingsBytes, &DataFileLimitTest::Settings,
       "app.json: the settings file is larger than 1 MiB; using built-in settings"},
      {"scenes/script.json", InputScript::kMaxBytes, &DataFileLimitTest::Script,
       "script.json: the input script is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // No size and no end: refused unread, as anything but a regular file.
    Endless(c.file);
    AssetRegistry::Get().Clear();
    std::string err = (this->*c.read)();
    EXPECT_NE(err.find("is not a regular file"), std::string::npos) << err;
    Sized(c.file, c.limit + 1);
    AssetRegistry::Get().Clear();
    err = (this->*c.read)();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace dt::test
