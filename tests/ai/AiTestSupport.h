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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "state/LevelRules.h"
#include "support/GameFixture.h"

namespace ai_test {

class AiFixture : public dt::test::GameFixture {
 protected:
  // An instance of data/templates/enemies/<name>.json; fails the test on bad data.
  dt::GameObject& Make(const std::string& name, const dt::Vector3& position = {}) {
    const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>("templates/enemies/" + name);
    EXPECT_NE(tpl, nullptr) << name;
    std::string error;
    dt::GameObject* go = dt::SceneLoader::InstantiateTemplate(
        world, *tpl, position, {}, level_ ? &level_->transform() : nullptr, &error);
    EXPECT_NE(go, nullptr) << error;
    return *go;
  }
  // A level's root, inactive: enemies made after it are its objects, and its rules count
  // them once the test activates it, as the level controller does.
  LevelRules& LevelRoot(float enemyHealth = 0) {
    dt::GameObject& go = Spawn("Level");
    go.SetActive(false);
    level_ = &go;
    LevelRules& rules = go.AddComponent<LevelRules>();
    rules.enemyHealth = enemyHealth;
    return rules;
  }
  // The level controller the enemy deaths report to (Levels left empty: no level record).
  LevelManager& Controller() {
    dt::GameObject& go = Spawn("GameController");
    go.SetTag("GameController");
    return go.AddComponent<LevelManager>();
  }
  // A player body the triggers and turrets see: tag "Player", a capsule mover standing on
  // its position as the game's player does (feet at the origin, 2 m tall).
  dt::GameObject& Player(const dt::Vector3& position) {
    dt::GameObject& go = Spawn("Player", position);
    go.SetTag("Player");
    dt::CharacterController& cc = go.AddComponent<dt::CharacterController>();
    cc.center = {0, 1, 0};
    cc.height = 2;
    cc.radius = 0.4f;
    return go;
  }
  // Level ground under everything, for bodies that fall.
  dt::GameObject& Ground() {
    dt::GameObject& go = Spawn("Ground", {0, -0.5f, 0});
    go.AddComponent<dt::BoxCollider>().size = {400, 1, 400};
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
  dt::GameObject* level_ = nullptr;
  static dt::Animation& AnimOf(dt::GameObject& enemy) {
    return *enemy.GetComponentInChildren<dt::Animation>(true);
  }
  static void Hit(dt::GameObject& enemy, float amount) {
    HealthOf(enemy).Damage(amount, {}, {}, 0, nullptr);
  }
};

}  // namespace ai_test
