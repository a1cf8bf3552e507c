#pragma once
// The player's weapons: keeps one weapon object drawn, switches with a put-away-and-draw
// sequence, holsters on "Inventory", keeps every weapon's reserve rounds, and shows the
// ammunition text, the weapon picture and the hip-fire crosshair. Holds the grenades.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace dt {
class AudioSource;
class Image;
class Text;
}  // namespace dt

class playercontroller;

class weaponselector : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::GameObject>> Weapons;
  std::vector<int> WeaponsAmmo;
  int grenade = 0;
  float lastGrenade = 0;
  int previousWeapon = 0;
  const dt::AudioClip* switchsound = nullptr;
  bool canswitch = true;
  bool hideweapons = false;
  bool oldhideweapons = false;
  dt::Ref<dt::Text> ammotext;
  int currentammo = 10;
  dt::Ref<dt::GameObject> AIM;
  int oldAmmo = -1;
  int oldTotalAmmo = -1;
  bool inventoryOn = false;
  dt::Ref<dt::AudioSource> myaudio;
  int currentweapon = 0;
  int weaponIndex = 0;
  bool oldinventoryOn = false;
  dt::Ref<playercontroller> playercontrol;
  dt::Ref<dt::Image> weaponImage;
  std::vector<const dt::Sprite*> weaponSprites;
  // Per weapon number, the item name whose "<name>Bullets" key in the settings store keeps
  // the weapon's rounds between levels; an empty name (or none) keeps nothing.
  std::vector<std::string> ammoKeys;

  static void Describe(dt::Meta<weaponselector>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Switches to weapon `WeaponNo` (0.5 s later); numbers outside the list are ignored.
  void NextWeapons(int WeaponNo);
  // Shows the hip-fire crosshair for 1, hides it otherwise.
  void showAIM(int show);
  // Adds a firearm's starting reserve to the current weapon's entry (first draw).
  void InitCurrentWeaponAmmo(int amountAmmo);
  // Sets the current weapon's reserve (after a reload or a pickup).
  void UpdateCurrentWeaponAmmo(int amountAmmo);

  // Keeps the current weapon's loaded plus carried rounds in the store, after each shot,
  // reload or pickup; written to disk when the weapon is put away or the player goes.
  void StoreCurrentWeaponAmmo(int rounds);

  // The current weapon's reserve, or 0 when the list has no entry for it.
  int CurrentReserve() const;
  bool HasAmmoEntry() const;

 private:
  dt::Sequence SelectWeapon(int index);
  dt::Sequence ChangeWeapon(int nextWeapon);
  dt::Sequence Holster(int index);
  // The weapon object with number `index`, or nullptr with one error report.
  dt::GameObject* WeaponAt(int index, const char* what);
  void ShowSprite(int index);
  void ReportOnce(const std::string& line);
  void FillAmmoList();
  // Reads every kept weapon's saved rounds into its reserve entry.
  void LoadSavedAmmo();
  void FlushSavedAmmo();

  std::vector<std::string> reported_;
  std::string ammoLine_;
  std::vector<std::string> bulletKeys_;  // per weapon number; empty: not kept
  bool ammoUnsaved_ = false;
};
