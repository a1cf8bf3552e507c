/*
 * Drops one entry of the loot table into the world when SpawnPickup is called.
 */
#include "ai/PickupSpawner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kits/AgentBody.h"

void PickupSpawner::Describe(dt::Meta<PickupSpawner>& m) {
  m.field("isRandom", &PickupSpawner::isRandom);
  m.field("pickupIndex", &PickupSpawner::pickupIndex);
  m.field("pickups", &PickupSpawner::pickups);
  m.method("SpawnPickup", &PickupSpawner::SpawnPickup);
}

void PickupSpawner::SpawnPickup() {
  const int n = static_cast<int>(pickups.size());
  if (n == 0) {
    dt::Log::Error("PickupSpawner on '" + gameObject().Path() + "': the loot table is empty");
    return;
  }
  // An index outside the table falls back to a random draw instead of reading past it. The draw is
  // stored in pickupIndex.
  if (isRandom || pickupIndex < 0 || pickupIndex >= n) pickupIndex = dt::Random::Range(0, n);
  const dt::Template* tpl = pickups[static_cast<std::size_t>(pickupIndex)];
  if (!tpl) return;
  const dt::AgentBody* body = gameObject().GetComponent<dt::AgentBody>();
  // The body transform is preferred because it can lie away from the agent's own object; without
  // one, this object's place is used.
  const dt::Transform& at = body && body->body ? *body->body.get() : transform();
  gameObject().world().Instantiate(*tpl, at.position(), at.rotation());
}

REGISTER_COMPONENT(PickupSpawner);
