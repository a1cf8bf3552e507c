#pragma once
// Marks the guards' death cry: one audio source for all of them, which a dying guard finds by
// type rather than by the object's name.
#include "platform/core/Reflection.h"

class DeathSound : public dt::Component {
 public:
  static void Describe(dt::Meta<DeathSound>& m);
};
