/*
 * Decides which weapon object is active and keeps the reserve rounds of each. Awake() hides the
 * weapons and loads saved counts, and Start() draws the first one. Changes run as sequences:
 * "doRetract" to the old weapon, a wait, the swap of active objects, then "doNormal" to the new
 * one. Update() refreshes the ammunition text and turns the "Inventory" button into holstering or
 * drawing. The weapon number indexes Weapons, WeaponsAmmo, weaponSprites and ammoKeys alike, so
 * these lists must keep the same order.
 */
#include "player/weaponselector.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/playercontroller.h"

namespace {
// Seconds between "doRetract" and switching the old weapon off; shorter, and the put-away movement
// has less time to be seen.
constexpr float kSwitchTime = 0.5f;
constexpr float kHolsterTime = 0.15f;
}  // namespace

void weaponselector::Describe(dt::Meta<weaponselector>& m) {
  m.field("Weapons", &weaponselector::Weapons);
  m.field("WeaponsAmmo", &weaponselector::WeaponsAmmo);
  m.field("grenade", &weaponselector::grenade);
  m.field("lastGrenade", &weaponselector::lastGrenade);
  m.field("previousWeapon", &weaponselector::previousWeapon);
  m.field("switchsound", &weaponselector::switchsound);
  m.field("canswitch", &weaponselector::canswitch);
  m.field("hideweapons", &weaponselector::hideweapons);
  m.field("oldhideweapons", &weaponselector::oldhideweapons);
  m.field("ammotext", &weaponselector::ammotext);
  m.field("currentammo", &weaponselector::currentammo);
  m.field("AIM", &weaponselector::AIM);
  m.field("oldAmmo", &weaponselector::oldAmmo);
  m.field("oldTotalAmmo", &weaponselector::oldTotalAmmo);
  m.field("inventoryOn", &weaponselector::inventoryOn);
  m.field("myaudio", &weaponselector::myaudio);
  m.field("currentweapon", &weaponselector::currentweapon);
  m.field("weaponIndex", &weaponselector::weaponIndex);
  m.field("oldinventoryOn", &weaponselector::oldinventoryOn);
  m.field("weaponImage", &weaponselector::weaponImage);
  m.field("weaponSprites", &weaponselector::weaponSprites);
  m.field("ammoKeys", &weaponselector::ammoKeys);
  m.method("NextWeapons", &weaponselector::NextWeapons);
  m.method("showAIM", &weaponselector::showAIM);
  m.method("InitCurrentWeaponAmmo", &weaponselector::InitCurrentWeaponAmmo);
  m.method("UpdateCurrentWeaponAmmo", &weaponselector::UpdateCurrentWeaponAmmo);
}

void weaponselector::Awake() {
  playercontrol = gameObject().GetComponent<playercontroller>();
  for (auto& w : Weapons)
    if (dt::GameObject* go = w.get()) go->SetActive(false);
  canswitch = true;
  currentweapon = 0;
  // Must come before LoadSavedAmmo(), which only writes to entries that exist: with an empty list
  // no saved count would be restored.
  if (WeaponsAmmo.empty()) FillAmmoList();
  LoadSavedAmmo();
}

void weaponselector::LoadSavedAmmo() {
  // One key per weapon, empty at first, so weapons beyond the end of ammoKeys are simply not kept.
  // A name "Rifle" becomes the key "RifleBullets". A key with nothing saved leaves the weapon's
  // present entry as it is.
  bulletKeys_.assign(Weapons.size(), std::string());
  for (std::size_t i = 0; i < ammoKeys.size() && i < Weapons.size(); ++i)
    if (!ammoKeys[i].empty()) bulletKeys_[i] = ammoKeys[i] + "Bullets";
  // Each firearm adds its own starting reserve on its first draw. A count below zero (saved
  // by an older build that let empty guns fire) means none left.
  for (std::size_t i = 0; i < bulletKeys_.size() && i < WeaponsAmmo.size(); ++i)
    if (!bulletKeys_[i].empty())
      WeaponsAmmo[i] =
          std::max(0, dt::SettingsStore::Instance().GetInt(bulletKeys_[i], WeaponsAmmo[i]));
}

// Does nothing for a weapon without a key. The value only goes into the settings store here;
// ammoUnsaved_ marks it for FlushSavedAmmo(), so that firing doesn't write to disk with every
// shot.
void weaponselector::StoreCurrentWeaponAmmo(int rounds) {
  if (currentweapon < 0 || currentweapon >= static_cast<int>(bulletKeys_.size())) return;
  const std::string& key = bulletKeys_[static_cast<std::size_t>(currentweapon)];
  if (key.empty()) return;
  dt::SettingsStore::Instance().SetInt(key, std::max(0, rounds));
  ammoUnsaved_ = true;
}

void weaponselector::FlushSavedAmmo() {
  if (!ammoUnsaved_) return;
  ammoUnsaved_ = false;
  dt::SettingsStore::Instance().Save();
}

void weaponselector::OnDestroy() {
  FlushSavedAmmo();
}

void weaponselector::Start() {
  StartSequence("SelectWeapon", SelectWeapon(currentweapon));
  // Both flags are set alike so that the first Update() sees no change and doesn't start a second
  // draw on top of this one.
  inventoryOn = false;
  oldinventoryOn = false;
}

void weaponselector::FillAmmoList() {
  WeaponsAmmo.assign(Weapons.size(), 0);
}

// Compares the whole text, so a repeated problem is logged once, while the same problem with
// another weapon number still gets its own line.
void weaponselector::ReportOnce(const std::string& line) {
  if (std::find(reported_.begin(), reported_.end(), line) != reported_.end()) return;
  reported_.push_back(line);
  dt::Log::Error(line);
}

// Gives nullptr both for a number outside the list and for an entry whose object is gone. `what`
// names the role of the number in the report.
dt::GameObject* weaponselector::WeaponAt(int index, const char* what) {
  if (index >= 0 && index < static_cast<int>(Weapons.size()))
    if (dt::GameObject* go = Weapons[static_cast<std::size_t>(index)].get()) return go;
  ReportOnce("weaponselector on '" + gameObject().Path() + "': " + what + " " +
             std::to_string(index) + " is not in Weapons (" + std::to_string(Weapons.size()) +
             " entries)");
  return nullptr;
}

// A weapon without a picture leaves the previous one on screen and is reported.
void weaponselector::ShowSprite(int index) {
  dt::Image* image = weaponImage.get();
  if (!image) return;
  if (index >= 0 && index < static_cast<int>(weaponSprites.size())) {
    image->sprite = weaponSprites[static_cast<std::size_t>(index)];
    return;
  }
  ReportOnce("weaponselector on '" + gameObject().Path() + "': weapon " + std::to_string(index) +
             " has no picture in weaponSprites (" + std::to_string(weaponSprites.size()) +
             " entries)");
}

// Tells a missing entry from an empty reserve, since CurrentReserve() gives 0 for both.
bool weaponselector::HasAmmoEntry() const {
  return currentweapon >= 0 && currentweapon < static_cast<int>(WeaponsAmmo.size());
}

int weaponselector::CurrentReserve() const {
  if (currentweapon < 0 || currentweapon >= static_cast<int>(WeaponsAmmo.size())) return 0;
  return WeaponsAmmo[static_cast<std::size_t>(currentweapon)];
}

void weaponselector::NextWeapons(int WeaponNo) {
  if (WeaponNo < 0 || WeaponNo >= static_cast<int>(Weapons.size())) return;
  StartSequence("ChangeWeapon", ChangeWeapon(WeaponNo));
}

void weaponselector::showAIM(int show) {
  if (dt::GameObject* aim = AIM.get()) aim->SetActive(show == 1);
}

// Adds instead of setting, so rounds loaded from the store survive the first draw: 20 saved and a
// starting reserve of 30 make 50.
void weaponselector::InitCurrentWeaponAmmo(int amountAmmo) {
  if (WeaponsAmmo.empty()) FillAmmoList();
  if (currentweapon < 0 || currentweapon >= static_cast<int>(WeaponsAmmo.size())) {
    ReportOnce("weaponselector on '" + gameObject().Path() + "': weapon " +
               std::to_string(currentweapon) + " has no entry in WeaponsAmmo (" +
               std::to_string(WeaponsAmmo.size()) + " entries)");
    return;
  }
  WeaponsAmmo[static_cast<std::size_t>(currentweapon)] += amountAmmo;
}

void weaponselector::UpdateCurrentWeaponAmmo(int amountAmmo) {
  if (currentweapon < 0 || currentweapon >= static_cast<int>(WeaponsAmmo.size())) {
    ReportOnce("weaponselector on '" + gameObject().Path() + "': weapon " +
               std::to_string(currentweapon) + " has no entry in WeaponsAmmo (" +
               std::to_string(WeaponsAmmo.size()) + " entries)");
    return;
  }
  WeaponsAmmo[static_cast<std::size_t>(currentweapon)] = amountAmmo;
}

dt::Sequence weaponselector::SelectWeapon(int index) {
  if (dt::GameObject* old = WeaponAt(previousWeapon, "previousWeapon"))
    old->BroadcastMessage("doRetract", {}, dt::SendMessageOptions::DontRequireReceiver);
  co_await Wait(kSwitchTime);
  // Switched off before the new weapon is switched on. The two numbers can be equal, as at the
  // start with both at 0, and the other order would leave that weapon hidden. The object is looked
  // up again because it may have gone during the wait.
  if (dt::GameObject* old = WeaponAt(previousWeapon, "previousWeapon")) old->SetActive(false);
  dt::GameObject* next = WeaponAt(index, "weapon");
  if (!next) co_return;
  next->SetActive(true);
  currentweapon = index;
  ShowSprite(index);
  next->BroadcastMessage("doNormal", {}, dt::SendMessageOptions::DontRequireReceiver);
}

dt::Sequence weaponselector::ChangeWeapon(int nextWeapon) {
  if (dt::GameObject* cur = WeaponAt(currentweapon, "current weapon"))
    cur->BroadcastMessage("doRetract", {}, dt::SendMessageOptions::DontRequireReceiver);
  co_await Wait(kSwitchTime);
  // currentweapon is read afresh after the wait, so the weapon switched off is the one current
  // now, even if the number moved meanwhile.
  if (dt::GameObject* cur = WeaponAt(currentweapon, "current weapon")) cur->SetActive(false);
  // The put-away weapon's rounds are written while the change is under way, not during firing.
  FlushSavedAmmo();
  // Set before the new weapon is switched on, so that ammunition calls it makes while being
  // enabled reach its own entry and not the old weapon's. The range is tested again in case the
  // list shrank during the wait; a number past the end falls back to weapon 0.
  currentweapon = nextWeapon < static_cast<int>(Weapons.size()) ? nextWeapon : 0;
  ShowSprite(currentweapon);
  dt::GameObject* next = WeaponAt(currentweapon, "weapon");
  if (!next) co_return;
  next->SetActive(true);
  next->BroadcastMessage("doNormal", {}, dt::SendMessageOptions::DontRequireReceiver);
}

// Works on the number it was started with, so the weapon that was told to retract is the one
// switched off. currentweapon stays as it is, which lets the next draw bring the same weapon back.
dt::Sequence weaponselector::Holster(int index) {
  if (dt::GameObject* w = WeaponAt(index, "weaponIndex"))
    w->BroadcastMessage("doRetract", {}, dt::SendMessageOptions::DontRequireReceiver);
  co_await Wait(kHolsterTime);
  if (dt::GameObject* w = WeaponAt(index, "weaponIndex")) w->SetActive(false);
  FlushSavedAmmo();
  oldhideweapons = hideweapons;
}

void weaponselector::Update() {
  static const dt::InputButton kInventory = dt::Input::Button("Inventory");

  const int reserve = CurrentReserve();
  // The text is rebuilt only when a number changes. The old values start at -1, which no normal
  // count equals, so the first frame fills it in. With 5 loaded and 20 in reserve it reads "5 /
  // 20".
  if (currentammo != oldAmmo || reserve != oldTotalAmmo) {
    oldAmmo = currentammo;
    oldTotalAmmo = reserve;
    if (dt::Text* t = ammotext.get()) {
      if (reserve == 6) {
        t->text.clear();
      } else {
        ammoLine_ = std::to_string(currentammo);
        ammoLine_ += " / ";
        ammoLine_ += std::to_string(reserve);
        t->text = ammoLine_;
      }
    }
  }

  // A press while canswitch is off, or on a ladder, is dropped and not remembered for later.
  if (dt::Input::GetButtonDown(kInventory) && canswitch) {
    const playercontroller* pc = playercontrol.get();
    if (!pc)
      ReportOnce("weaponselector on '" + gameObject().Path() +
                 "': no playercontroller beside it; holstering ignores ladders");
    if (!pc || !pc->climbladder) {
      inventoryOn = !inventoryOn;
      if (dt::AudioSource* a = myaudio.get()) {
        a->clip = switchsound;
        a->Play();
      }
    }
  }

  // Reacts to the flag and not to the button, so code that sets inventoryOn directly gets the same
  // holster or draw.
  if (inventoryOn != oldinventoryOn) {
    // Holstering and drawing act on the weapon in hand: a fixed scene number here would
    // draw a second weapon beside the current one after a change.
    weaponIndex = currentweapon;
    if (inventoryOn)
      StartSequence("Holster", Holster(weaponIndex));
    else
      StartSequence("SelectWeapon", SelectWeapon(weaponIndex));
    // Brought level at once, not when the sequence ends; otherwise each frame of the wait would
    // start another sequence.
    oldinventoryOn = inventoryOn;
  }
}

REGISTER_COMPONENT(weaponselector);
