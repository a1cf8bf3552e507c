/*
 * Passes only the amount of a hit to the BikeExit on the same object; without one, the hit does
 * nothing.
 */
#include "vehicles/BikeRiderHealth.h"

#include "vehicles/BikeExit.h"

void BikeRiderHealth::Describe(dt::Meta<BikeRiderHealth>& m) {
  m.inherit<dt::Health>();
}

void BikeRiderHealth::Damage(float amount, const dt::Vector3&, const dt::Vector3&, float,
                             dt::GameObject*) {
  if (auto* exit = gameObject().GetComponent<BikeExit>()) exit->HurtRider(amount);
}

REGISTER_COMPONENT(BikeRiderHealth);
