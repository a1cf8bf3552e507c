/*
 * Checks that the game's scene ids and the build list in scenes/build.json name the same scenes in
 * the same order. SceneManager::Reload picks up the list under the asset registry's root, then
 * CheckSceneIds compares it and fills an error string when the two disagree. The first test uses
 * the root already set, the second writes its own lists under temporary roots. Root and loaded
 * list are shared by the tests, so a changed root has to be put back and the list reloaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "platform/store/StoreTestDir.h"
#include "state/SceneId.h"

namespace dt::test {
namespace {

TEST(SceneIdTest, TheShippedBuildListMatchesTheGamesScenes) {
  SceneManager::Reload();
  std::string error;
  EXPECT_TRUE(CheckSceneIds(&error)) << error;
  EXPECT_EQ(SceneManager::SceneCount(), kSceneIdCount);
}

// A build list of its own: a scene moved, missing, renamed or added is named in the error.
TEST(SceneIdTest, ABuildListThatDisagreesNamesTheScene) {
  struct Case {
    const char* what;
    const char* list;
    const char* says;
  } cases[] = {
      {"two scenes swapped",
       R"(["scenes/loading.json", "scenes/levelselect.json", "scenes/mainmenu.json",
           "scenes/vehicleselect.json", "scenes/gameplay.json"])",
       "scene MainMenu is expected at build index 1 as scenes/mainmenu.json"},
      {"one left out", R"(["scenes/loading.json", "scenes/mainmenu.json",
                          "scenes/levelselect.json", "scenes/vehicleselect.json"])",
       "scene Gameplay (build index 4, scenes/gameplay.json)"},
      {"one renamed",
       R"(["scenes/loading.json", "scenes/mainmenu.json", "scenes/levelselect.json",
           "scenes/vehicleselect.json", "scenes/level.json"])",
       "scene Gameplay is expected at build index 4"},
      {"one added",
       R"(["scenes/loading.json", "scenes/mainmenu.json", "scenes/levelselect.json",
           "scenes/vehicleselect.json", "scenes/gameplay.json", "scenes/extra.json"])",
       "the build list has 6 scenes, the game knows 5"},
      {"a bad list", R"("scenes/loading.json")", "expected {\"scenes\""},
  };
  const std::string previousRoot = AssetRegistry::Get().root();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    std::filesystem::create_directories(root.Path() / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the semicolon, before Reload
    // reads it. The bad list gives well-formed JSON whose "scenes" is a string, not an array.
    std::ofstream(root.Path() / "scenes/build.json") << R"({"scenes": )" << c.list << "}";
    AssetRegistry::Get().SetRoot(root.Path().string());
    SceneManager::Reload();
    std::string error;
    EXPECT_FALSE(CheckSceneIds(&error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The checks above are EXPECTs, so a failing case still reaches this restore.
  AssetRegistry::Get().SetRoot(previousRoot);
  SceneManager::Reload();
}

}  // namespace
}  // namespace dt::test
