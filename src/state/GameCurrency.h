#pragma once
// The coin balance, saved under "COINS_EARNED". One instance per process, loaded on first
// use. Every coin change goes through SetCurrency, which adds rather than assigns.
#include <memory>

#include "platform/core/Event.h"

class GameCurrency {
 public:
  // Raised with the new balance after every change (coin displays listen).
  static inline dt::Event<int> Changed;

  static GameCurrency& Instance();
  // Drops the instance so the next Instance() loads afresh (tests reopen the store).
  static void ResetInstanceForTests();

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
  GameCurrency() = default;

  int _currency = 0;

  static std::unique_ptr<GameCurrency> _instance;
};
