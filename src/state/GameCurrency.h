#pragma once
// The coin balance, saved under "COINS_EARNED". Part of GameState, loaded on first use.
// Every coin change goes through SetCurrency, which adds rather than assigns, and raises
// GameState::currencyChanged.
#include "platform/core/Event.h"

namespace dt {
class World;
}  // namespace dt

class GameCurrency {
 public:
  // The one of `world`'s game state.
  static GameCurrency& Of(const dt::World& world);

  void Load();
  // Writes the balance and flushes the store.
  void Save();
  // Deletes every key of the settings store, flushes and reloads.
  void Reset();

  int Currency() const { return _currency; }
  // Adds `amount` (negative spends; there is no lower bound, callers check affordability)
  // and saves.
  void SetCurrency(int amount);

 private:
  friend class GameState;
  explicit GameCurrency(dt::Event<int>& changed) : changed_(changed) {}

  dt::Event<int>& changed_;
  int _currency = 0;
};
