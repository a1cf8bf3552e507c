#pragma once
// Marks the collider of a head: a shot that hits it is a head shot. The enemy templates put
// it on their heads, so the gun tells a head by type rather than by the object's name.
#include "platform/core/Reflection.h"

class HeadZone : public dt::Component {
 public:
  static void Describe(dt::Meta<HeadZone>& m);
};
