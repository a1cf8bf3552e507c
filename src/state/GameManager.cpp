#include "state/GameManager.h"

#include <memory>

#include "level/LevelManager.h"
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

void GameManager::ResetInstanceForTests() { Slot().reset(); }

void GameManager::LevelCheck() {
  dt::World* world = dt::World::Current();
  dt::GameObject* go = world ? world->FindWithTag("GameController") : nullptr;
  LevelManager* lm = go ? go->GetComponent<LevelManager>() : nullptr;
  if (!lm) {
    dt::Log::Error("LevelCheck: no level controller tagged \"GameController\" in this scene");
    return;
  }
  lm->LevelCheck();
}
