#pragma once
// Shared pieces of the player tests: a floor, code-made clips and templates, and a private
// settings store for the tests that reach Preferences.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreTestDir.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

namespace player_test {

inline const dt::AudioClip* Sound(const std::string& name, double length) {
  return static_cast<const dt::AudioClip*>(dt::AssetRegistry::Get().Add(
      "test/player/" + name, dt::AudioClip::kType, {{"length", length}}));
}

inline const dt::AnimationClip* Clip(const std::string& name, double length) {
  return static_cast<const dt::AnimationClip*>(dt::AssetRegistry::Get().Add(
      "test/player/" + name, dt::AnimationClip::kType, {{"length", length}}));
}

// A template of one object called `objectName`, with optional components.
inline const dt::Template* Prefab(const std::string& objectName,
                                  nlohmann::json components = nlohmann::json::array()) {
  nlohmann::json doc = {
      {"objects", {{{"id", "root"}, {"name", objectName}, {"components", components}}}}};
  return dt::AssetRegistry::Get().AddTemplate("templates/test_player_" + objectName, doc);
}

// A static box of `size` centred at `position`; built inactive so its shape is set first.
inline dt::GameObject& Box(dt::World& world, const std::string& name, const dt::Vector3& position,
                           const dt::Vector3& size) {
  dt::GameObject& go = world.CreateObject(name);
  go.SetActive(false);
  go.transform().SetPosition(position);
  go.AddComponent<dt::BoxCollider>().size = size;
  go.SetActive(true);
  return go;
}

// A private store for the fixture's game state (fresh for each test), which reads it on
// first use.
class SavedState {
 public:
  SavedState() {
    const std::string error = dt::SettingsStore::Open(dir_.Path());
    if (!error.empty()) ADD_FAILURE() << error;
  }
  ~SavedState() { dt::SettingsStore::Close(); }

 private:
  dt::test::TempDir dir_;
};

}  // namespace player_test
