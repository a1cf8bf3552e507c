#include "state/GameManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameState.h"

GameManager& GameManager::Of(const dt::World& world) {
  return GameState::Of(world).manager();
}

void GameManager::LevelCheck(const dt::World& world) {
  // Through the controller's method table, so game state does not depend on the level code.
  static const dt::MethodId kLevelCheck = dt::MethodId::Of("LevelCheck");
  dt::GameObject* go = world.FindWithTag("GameController");
  dt::Component* lm = go ? go->GetComponentByName("LevelManager") : nullptr;
  if (!lm || !lm->CallMethod(kLevelCheck, {})) {
    dt::Log::Error("LevelCheck: no level controller tagged \"GameController\" in this scene");
    return;
  }
}
