#pragma once
// Shared pieces of the enemy tests: the real enemy templates, a level controller to count
// objectives against, and a stand-in player.
#include <gtest/gtest.h>

#include <string>

#include "ai/CharacterHealth.h"
#include "ai/EnemyBehaviour.h"
#include "ai/TerrorBehaviour1.h"
#include "level/LevelManager.h"
#include "platform/anim/Animation.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/CharacterController.h"
#include "support/GameFixture.h"

namespace ai_test {

class AiFixture : public dt::test::GameFixture {
 protected:
  // An instance of data/templates/enemies/<name>.json; fails the test on bad data.
  dt::GameObject& Make(const std::string& name, const dt::Vector3& position = {}) {
    const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>("templates/enemies/" + name);
    EXPECT_NE(tpl, nullptr) << name;
    std::string error;
    dt::GameObject* go =
        dt::SceneLoader::InstantiateTemplate(world, *tpl, position, {}, nullptr, &error);
    EXPECT_NE(go, nullptr) << error;
    return *go;
  }
  // The level controller the enemy deaths report to (Levels left empty: no level record).
  LevelManager& Controller() {
    dt::GameObject& go = Spawn("GameController");
    go.SetTag("GameController");
    return go.AddComponent<LevelManager>();
  }
  // A player body the triggers and turrets see: tag "Player", a capsule mover.
  dt::GameObject& Player(const dt::Vector3& position) {
    dt::GameObject& go = Spawn("Player", position);
    go.SetTag("Player");
    go.AddComponent<dt::CharacterController>();
    return go;
  }
  // A stationary or moving gunman aiming at `target`.
  dt::GameObject& Gunman(const std::string& name, dt::GameObject& target,
                         const dt::Vector3& position = {}) {
    dt::GameObject& g = Make(name, position);
    g.GetComponent<TerrorBehaviour1>()->targets = {&target};
    return g;
  }
  static CharacterHealth& HealthOf(dt::GameObject& enemy) {
    return *enemy.GetComponentInChildren<CharacterHealth>(true);
  }
  static dt::Animation& AnimOf(dt::GameObject& enemy) {
    return *enemy.GetComponentInChildren<dt::Animation>(true);
  }
  static void Hit(dt::GameObject& enemy, float amount) {
    HealthOf(enemy).Damage(amount, {}, {}, 0, nullptr);
  }
};

}  // namespace ai_test
