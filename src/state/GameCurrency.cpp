/*
 * Keeps the balance in memory and mirrors it to the settings store. A change is added, saved and
 * only then announced, so listeners run after the new balance has been handed to the store.
 */
#include "state/GameCurrency.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/store/SettingsStore.h"

std::unique_ptr<GameCurrency> GameCurrency::_instance;

namespace {
constexpr const char* kKey = "COINS_EARNED";
}

GameCurrency& GameCurrency::Instance() {
  if (!_instance) {
    _instance.reset(new GameCurrency());
    _instance->Load();
  }
  return *_instance;
}

void GameCurrency::ResetInstanceForTests() {
  _instance.reset();
}

void GameCurrency::Load() {
  _currency = dt::SettingsStore::Instance().GetInt(kKey, 0);
}

void GameCurrency::Save() {
  auto& store = dt::SettingsStore::Instance();
  store.SetInt(kKey, _currency);
  store.Save();
}

void GameCurrency::Reset() {
  auto& store = dt::SettingsStore::Instance();
  store.DeleteAll();
  store.Save();
  // With the key gone, Load() falls back to 0, and that is the balance listeners receive.
  Load();
  Changed.Raise(_currency);
}

void GameCurrency::SetCurrency(int amount) {
  // Signed overflow is undefined and a wrapped balance would turn a fortune into a debt:
  // the sum saturates at the 32-bit limits instead.
  const std::int64_t sum = std::int64_t{_currency} + amount;
  // Example: 2147483600 plus 100 is 2147483700 in 64 bits and is stored as 2147483647.
  _currency = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
  Save();
  Changed.Raise(_currency);
}
