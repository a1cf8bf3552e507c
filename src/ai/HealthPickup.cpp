/*
 * Heals the player who touches the trigger, then destroys its own object. The tag is only a first
 * filter: an enabled playercontroller on the collider's object or above it decides.
 */
#include "ai/HealthPickup.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/playercontroller.h"

namespace {
constexpr int kHeal = 50;
}

void HealthPickup::Describe(dt::Meta<HealthPickup>& m) {
  m.field("audio", &HealthPickup::audio);
}

void HealthPickup::OnTriggerEnter(dt::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playercontroller* pc = other.gameObject().GetComponentInParent<playercontroller>();
  // Leaves before the sound and the healing, so the pack is not used up.
  if (!pc || !pc->isActiveAndEnabled()) return;
  player = pc;
  // The sound outlives the pack, which goes at once.
  if (dt::AudioSource* a = audio.get()) a->PlayOneShotDetached(a->clip);
  pc->AddHealth(kHeal);
  gameObject().world().Destroy(&gameObject());
}

REGISTER_COMPONENT(HealthPickup);
