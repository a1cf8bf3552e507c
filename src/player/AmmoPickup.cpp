/*
 * Gives the rounds to the gun in hand on the first touch by an object tagged Player, then plays
 * the sound and destroys its own object. Start finds the inventory that OnTriggerEnter relies on.
 */
#include "player/AmmoPickup.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/genericShooter.h"
#include "player/weaponselector.h"

void AmmoPickup::Describe(dt::Meta<AmmoPickup>& m) {
  m.field("audio", &AmmoPickup::audio);
  m.field("rounds", &AmmoPickup::rounds);
}

void AmmoPickup::Start() {
  inventory = gameObject().world().FindObjectOfType<weaponselector>();
}

void AmmoPickup::OnTriggerEnter(dt::Collider& other) {
  if (taken_ || !other.gameObject().CompareTag("Player")) return;
  weaponselector* inv = inventory.get();
  if (!inv) return;
  // Set only once an inventory is found, so a touch without one leaves the pickup in place; from
  // here on further triggers add nothing.
  taken_ = true;
  if (rounds > 0 && inv->currentweapon >= 0 &&
      inv->currentweapon < static_cast<int>(inv->Weapons.size()))
    if (dt::GameObject* w = inv->Weapons[static_cast<std::size_t>(inv->currentweapon)].get())
      if (genericShooter* gun = w->GetComponent<genericShooter>(); gun && w->activeInHierarchy())
        gun->pickAmmo(rounds);
  // The sound outlives the pickup.
  if (dt::AudioSource* s = audio.get()) s->PlayOneShotDetached(s->clip);
  gameObject().world().Destroy(&gameObject());
}

REGISTER_COMPONENT(AmmoPickup);
