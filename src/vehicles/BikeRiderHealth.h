#pragma once
// On a rideable bike: the rider sits in the open, so shots and blasts that strike the bike
// while it is ridden hurt him (through its BikeExit); a parked bike takes no harm.
#include "platform/kits/Health.h"

class BikeRiderHealth : public dt::Health {
 public:
  static void Describe(dt::Meta<BikeRiderHealth>& m);

  void Damage(float amount, const dt::Vector3& point, const dt::Vector3& force, float radius,
              dt::GameObject* attacker) override;
};
