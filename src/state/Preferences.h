#pragma once
// Saved progress and assist charges. Part of GameState, loaded on first use; every
// property write stores the whole record and flushes the settings store.
namespace dt {
class World;
}  // namespace dt

class Preferences {
 public:
  // The one of `world`'s game state.
  static Preferences& Of(const dt::World& world);

  // Reads every field from the settings store, missing keys giving their defaults.
  void Load();
  // Writes every field, then flushes the store once.
  void Save();
  // Deletes every key of the settings store (not only these), flushes, then reloads
  // defaults.
  void Reset();

  int Level() const { return _level; }
  void SetLevel(int value);
  int RateUs() const { return _rateUs; }
  void SetRateUs(int value);
  int LevelUnlock() const { return _levelUnlock; }
  void SetLevelUnlock(int value);
  int CurrentPlayer() const { return _plyerno; }
  void SetCurrentPlayer(int value);
  int HeadGard() const { return _headGard; }
  void SetHeadGard(int value);
  int LowerGard() const { return _lowerGard; }
  void SetLowerGard(int value);
  int ShieldValue() const { return _shieldValue; }
  void SetShieldValue(int value);
  int TimeBucks() const { return _timeBucks; }
  void SetTimeBucks(int value);
  int HealthBucks() const { return _healthBucks; }
  void SetHealthBucks(int value);
  float TotalBucks() const { return _totalBucks; }
  void SetTotalBucks(float value);
  int AutoHeadShoot() const { return _autoHeadShoot; }
  void SetAutoHeadShoot(int value);
  int AutoAim() const { return _autoAim; }
  void SetAutoAim(int value);
  int AutoReload() const { return _autoReload; }
  void SetAutoReload(int value);
  int RevivePotion() const { return _revivePotion; }
  void SetRevivePotion(int value);
  int Life() const { return _life; }
  void SetLife(int value);

 private:
  friend class GameState;
  Preferences() = default;
  void Write(int& field, int value);

  int _level = 1;
  int _rateUs = 1;
  int _levelUnlock = 1;
  int _plyerno = 1;
  int _headGard = 0;
  int _lowerGard = 0;
  int _shieldValue = 0;
  int _timeBucks = 0;
  int _healthBucks = 0;
  float _totalBucks = 0.0f;
  int _autoHeadShoot = 0;
  int _autoAim = 0;
  int _autoReload = 0;
  int _revivePotion = 0;
  int _life = 0;
};
