#pragma once
// The player's loadout in the gameplay scene: at start-up it writes fixed assist charges
// and ammunition, then hands every owned weapon record to the player's weapon inventory.
#include <vector>

#include "platform/core/GameObject.h"
#include "state/WeaponItemBO.h"

namespace dt {
class Health;
}
class weaponselector;

class PlayerData : public dt::Behaviour {
 public:
  float Health = 0;
  std::vector<WeaponItemBO> Weapons;
  dt::Ref<dt::GameObject> Healthmonitor;

  dt::Ref<weaponselector> inventory;
  dt::Ref<dt::Health> health;
  dt::Ref<dt::Health> _healthmonitor;

  void Awake() override;
  void Start() override;

  // Current hit points of the player's health component (0 without one).
  float PlayerHealth() const;
  // Heals the player's health component by `amount`.
  void SetPlayerHealth(float amount);

  // Gives the inventory every owned weapon record, with its saved ammunition.
  void loadWeapons();
  // Button handler: heals by 50 and enables the player's animation component.
  void testmethod();

  static void Describe(dt::Meta<PlayerData>& m);

 private:
  void FindInventory();
};
