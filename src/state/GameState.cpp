/*
 * Builds the three parts of the game state on demand and hands out references to them. The two
 * saved parts load in the same step, so a caller never gets them unloaded. Dropping a part resets
 * it: the next accessor call builds it anew.
 */
#include "state/GameState.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

GameState::GameState() = default;
GameState::~GameState() = default;

GameState& GameState::Of(const dt::World& world) {
  GameState* state = world.Service<GameState>();
  if (!state) {
    dt::Log::Error("this world was given no game state (World::SetService)");
    std::abort();
  }
  return *state;
}

GameManager& GameState::manager() {
  // The constructor is private to its friend GameState, so make_unique could not call it.
  if (!manager_) manager_.reset(new GameManager());
  return *manager_;
}

Preferences& GameState::preferences() {
  if (!preferences_) {
    preferences_.reset(new Preferences());
    preferences_->Load();
  }
  return *preferences_;
}

GameCurrency& GameState::currency() {
  if (!currency_) {
    currency_.reset(new GameCurrency(currencyChanged));
    currency_->Load();
  }
  return *currency_;
}

// References taken from the accessors earlier dangle after this; fetch them again.
void GameState::Reset() {
  manager_.reset();
  ReloadSaved();
}

void GameState::ReloadSaved() {
  preferences_.reset();
  currency_.reset();
}
