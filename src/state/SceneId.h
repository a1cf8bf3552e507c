#pragma once
// The game's scenes by build index, in the order of data/scenes/build.json (which the
// frontend generator writes). CheckSceneIds tells at start-up when the two disagree, so a
// scene added or moved in the data never sends a button to the wrong screen.
#include <string>
#include <string_view>

enum class SceneId : int {
  Loading = 0,
  MainMenu = 1,
  LevelSelect = 2,
  VehicleSelect = 3,
  Gameplay = 4,
};

inline constexpr int kSceneIdCount = 5;

// The index the scene manager and the world take.
constexpr int BuildIndex(SceneId id) {
  return static_cast<int>(id);
}

// The scene's file in the build list, relative to the data root ("scenes/loading.json").
std::string_view SceneFile(SceneId id);

// The name the game gives the scene ("MainMenu"), for messages.
std::string_view SceneName(SceneId id);

// The scene at a build index; false when the index names none of the game's scenes.
bool SceneAt(int buildIndex, SceneId* id);

// True when the build list names exactly these scenes in this order; otherwise false with
// `error` naming the scene that is missing or out of place.
bool CheckSceneIds(std::string* error);
