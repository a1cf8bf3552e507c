#pragma once
// The game's state of one run: saved progress and assist charges (Preferences), the coin
// balance (GameCurrency) and what is not saved (GameManager). The application owns it (the
// game, the demo, the bench, the tests' fixtures) and puts it into its world's service slot,
// where the game's components reach it: worlds of one process each have their own. The
// saved parts load from the settings store on first use.
#include <memory>

#include "platform/core/Event.h"

namespace dt {
class World;
}  // namespace dt

class GameManager;
class Preferences;
class GameCurrency;

class GameState {
 public:
  GameState();
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // The state `world` was given (World::SetService); a world without one is a fault of the
  // application, reported and fatal.
  static GameState& Of(const dt::World& world);

  GameManager& manager();
  Preferences& preferences();
  GameCurrency& currency();

  // Raised with the new balance after every coin change (coin displays listen). Kept here,
  // so listeners outlive a reload of the balance.
  dt::Event<int> currencyChanged;

  // Forgets everything: the next use starts from the creation values and reads the store
  // again (a fresh run, tests).
  void Reset();
  // Reads the saved parts again on their next use (tests reopen the store); the unsaved
  // part stays.
  void ReloadSaved();

 private:
  std::unique_ptr<GameManager> manager_;
  std::unique_ptr<Preferences> preferences_;
  std::unique_ptr<GameCurrency> currency_;
};
