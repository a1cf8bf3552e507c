/*
 * Two tables indexed by SceneId give each scene its file and its name, and CheckSceneIds holds the
 * file table against the scene manager's build list. Both tables must keep the enum's order,
 * because SceneFile and SceneName cast the id straight to an index without a range check. SceneAt
 * does that check for a raw build index.
 */
#include "state/SceneId.h"

#include <array>

#include "platform/core/SceneManager.h"

namespace {

constexpr std::array<std::string_view, kSceneIdCount> kFiles = {
    "scenes/loading.json",       "scenes/mainmenu.json", "scenes/levelselect.json",
    "scenes/vehicleselect.json", "scenes/gameplay.json",
};

constexpr std::array<std::string_view, kSceneIdCount> kNames = {
    "Loading", "MainMenu", "LevelSelect", "VehicleSelect", "Gameplay",
};

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test must come first: with a longer tail the subtraction would wrap around and substr
  // would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string_view SceneFile(SceneId id) {
  return kFiles[static_cast<std::size_t>(id)];
}

std::string_view SceneName(SceneId id) {
  return kNames[static_cast<std::size_t>(id)];
}

bool SceneAt(int buildIndex, SceneId* id) {
  // 0 to 4 pass; -1 or 5 gives false and leaves `id` untouched.
  if (buildIndex < 0 || buildIndex >= kSceneIdCount) return false;
  *id = static_cast<SceneId>(buildIndex);
  return true;
}

bool CheckSceneIds(std::string* error) {
  const int count = dt::SceneManager::SceneCount();
  for (int i = 0; i < kSceneIdCount; ++i) {
    const std::string name(kNames[static_cast<std::size_t>(i)]);
    const std::string want(kFiles[static_cast<std::size_t>(i)]);
    std::string path, why;
    if (!dt::SceneManager::ScenePath(i, &path, &why)) {
      if (error)
        *error = "scene " + name + " (build index " + std::to_string(i) + ", " + want + "): " + why;
      return false;
    }
    // The list holds paths under the data root; a scene is known by its file.
    if (!EndsWith(path, "/" + want)) {
      if (error)
        *error = "scene " + name + " is expected at build index " + std::to_string(i) + " as " +
                 want + ", but the build list has " + path + " there";
      return false;
    }
  }
  // The loop looks only at the first five indexes, so a sixth scene at the end of the list gets
  // past it and is caught here.
  if (count != kSceneIdCount) {
    if (error)
      *error = "the build list has " + std::to_string(count) + " scenes, the game knows " +
               std::to_string(kSceneIdCount) + " (Loading to Gameplay)";
    return false;
  }
  return true;
}
