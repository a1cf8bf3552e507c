/*
 * Holds a copy of the saved progress in memory. Load fills the fields from the settings store,
 * with a default for each missing key. Each setter changes one field and then writes the whole set
 * back and flushes. A value put into the store directly after Load is therefore overwritten by the
 * next setter.
 */
#include "state/Preferences.h"

#include "platform/store/SettingsStore.h"
#include "state/GameState.h"

// The first call for a world also loads the values, through GameState.
Preferences& Preferences::Of(const dt::World& world) {
  return GameState::Of(world).preferences();
}

void Preferences::Load() {
  const auto& store = dt::SettingsStore::Instance();
  // On an empty store the level, rateUs, levelUnlock and Playerno fields start at 1, the others at
  // 0.
  _level = store.GetInt("level", 1);
  _rateUs = store.GetInt("rateUs", 1);
  _levelUnlock = store.GetInt("levelUnlock", 1);
  _plyerno = store.GetInt("Playerno", 1);
  _headGard = store.GetInt("headGard", 0);
  _lowerGard = store.GetInt("lowerGard", 0);
  _shieldValue = store.GetInt("shieldvalue", 0);
  _timeBucks = store.GetInt("timebucks", 0);
  _healthBucks = store.GetInt("healthbucks", 0);
  _totalBucks = store.GetFloat("totalbucks", 0.0f);
  _autoHeadShoot = store.GetInt("autoHeadShoot", 0);
  _autoAim = store.GetInt("autoAim", 0);
  _autoReload = store.GetInt("autoReload", 0);
  _revivePotion = store.GetInt("revivePotion", 0);
  _life = store.GetInt("life", 0);
}

// Keys must match those in Load letter for letter, such as "Playerno" and "shieldvalue"; otherwise
// the value would come back as its default.
void Preferences::Save() {
  auto& store = dt::SettingsStore::Instance();
  store.SetInt("level", _level);
  store.SetInt("rateUs", _rateUs);
  store.SetInt("levelUnlock", _levelUnlock);
  store.SetInt("Playerno", _plyerno);
  store.SetInt("headGard", _headGard);
  store.SetInt("lowerGard", _lowerGard);
  store.SetInt("shieldvalue", _shieldValue);
  store.SetInt("timebucks", _timeBucks);
  store.SetInt("healthbucks", _healthBucks);
  store.SetFloat("totalbucks", _totalBucks);
  store.SetInt("autoHeadShoot", _autoHeadShoot);
  store.SetInt("autoAim", _autoAim);
  store.SetInt("autoReload", _autoReload);
  store.SetInt("revivePotion", _revivePotion);
  store.SetInt("life", _life);
  store.Save();
}

void Preferences::Reset() {
  auto& store = dt::SettingsStore::Instance();
  // This takes every key, the coin balance and the first-run flag included. A GameCurrency already
  // loaded keeps its number until it loads again.
  store.DeleteAll();
  store.Save();
  // The fields return to their defaults, but the keys stay absent until the next Save.
  Load();
}

// The field must be a member of this object, since Save writes the members. On an empty store
// SetAutoAim(2) stores autoAim as 2 and also creates the other keys, level as 1 and life as 0
// among them. Values are not range-checked.
void Preferences::Write(int& field, int value) {
  field = value;
  Save();
}

void Preferences::SetLevel(int value) {
  Write(_level, value);
}
void Preferences::SetRateUs(int value) {
  Write(_rateUs, value);
}
void Preferences::SetLevelUnlock(int value) {
  Write(_levelUnlock, value);
}
void Preferences::SetCurrentPlayer(int value) {
  Write(_plyerno, value);
}
void Preferences::SetHeadGard(int value) {
  Write(_headGard, value);
}
void Preferences::SetLowerGard(int value) {
  Write(_lowerGard, value);
}
void Preferences::SetShieldValue(int value) {
  Write(_shieldValue, value);
}
void Preferences::SetTimeBucks(int value) {
  Write(_timeBucks, value);
}
void Preferences::SetHealthBucks(int value) {
  Write(_healthBucks, value);
}
void Preferences::SetAutoHeadShoot(int value) {
  Write(_autoHeadShoot, value);
}
void Preferences::SetAutoAim(int value) {
  Write(_autoAim, value);
}
void Preferences::SetAutoReload(int value) {
  Write(_autoReload, value);
}
void Preferences::SetRevivePotion(int value) {
  Write(_revivePotion, value);
}
void Preferences::SetLife(int value) {
  Write(_life, value);
}

// Write takes an int reference, so the one float field repeats its two steps here.
void Preferences::SetTotalBucks(float value) {
  _totalBucks = value;
  Save();
}
