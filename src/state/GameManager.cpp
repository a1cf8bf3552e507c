/*
 * Owns the single game-state object, built on first use, and passes a level check on to the scene
 * by tag, component name and method id.
 */
#include "state/GameManager.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
std::unique_ptr<GameManager>& Slot() {
  static std::unique_ptr<GameManager> instance;
  return instance;
}
}  // namespace

GameManager& GameManager::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new GameManager());
  return *s;
}

void GameManager::ResetInstanceForTests() {
  Slot().reset();
}

void GameManager::LevelCheck() {
  // Through the controller's method table, so game state does not depend on the level code.
  static const dt::MethodId kLevelCheck = dt::MethodId::Of("LevelCheck");
  dt::World* world = dt::World::Current();
  dt::GameObject* go = world ? world->FindWithTag("GameController") : nullptr;
  // A null from one lookup carries into the next, so a missing world, tagged object or component,
  // like a call that returns false, ends in the one error below.
  dt::Component* lm = go ? go->GetComponentByName("LevelManager") : nullptr;
  if (!lm || !lm->CallMethod(kLevelCheck, {})) {
    dt::Log::Error("LevelCheck: no level controller tagged \"GameController\" in this scene");
    return;
  }
}
