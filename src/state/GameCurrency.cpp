#include "state/GameCurrency.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/store/SettingsStore.h"
#include "state/GameState.h"

namespace {
constexpr const char* kKey = "COINS_EARNED";
}

GameCurrency& GameCurrency::Of(const dt::World& world) {
  return GameState::Of(world).currency();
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
  Load();
  changed_.Raise(_currency);
}

void GameCurrency::SetCurrency(int amount) {
  // Signed overflow is undefined and a wrapped balance would turn a fortune into a debt:
  // the sum saturates at the 32-bit limits instead.
  const std::int64_t sum = std::int64_t{_currency} + amount;
  _currency = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
  Save();
  changed_.Raise(_currency);
}
