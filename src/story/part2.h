#pragma once
// A marker component of the level's second part; it does nothing by itself.
#include "platform/core/Reflection.h"

class part2 : public dt::Behaviour {
 public:
  static void Describe(dt::Meta<part2>& m);
};
