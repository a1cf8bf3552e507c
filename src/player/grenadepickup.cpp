/*
 * Looks up the weapon inventory once at start and, on the player's touch, adds one grenade to it,
 * plays the pickup sound and removes itself.
 */
#include "player/grenadepickup.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/weaponselector.h"

void grenadepickup::Describe(dt::Meta<grenadepickup>& m) {
  m.field("audio", &grenadepickup::audio);
}

void grenadepickup::Start() {
  inventory = gameObject().world().FindObjectOfType<weaponselector>();
}

void grenadepickup::OnTriggerEnter(dt::Collider& other) {
  // One grenade, even when two colliders of the player touch it in one pass.
  if (taken_ || !other.gameObject().CompareTag("Player")) return;
  weaponselector* inv = inventory.get();
  // Leaves before taken_ is set, so with no inventory the pickup stays and a later touch can try
  // again.
  if (!inv) return;
  taken_ = true;
  inv->grenade += 1;
  if (dt::AudioSource* s = audio.get()) s->PlayOneShotDetached(s->clip);
  gameObject().world().Destroy(&gameObject());
}

REGISTER_COMPONENT(grenadepickup);
