#pragma once
// Marks a level's firing zone, the box whose entry starts the fight (its template puts it
// there), so code finds the zone by type rather than by the name the level data gives it.
#include "platform/core/Reflection.h"

class FiringZone : public dt::Component {
 public:
  static void Describe(dt::Meta<FiringZone>& m);
};
