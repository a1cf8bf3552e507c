#pragma once
// Marks an enemy's rifle and names its muzzle, where the gun turret's flash appears.
#include "platform/core/Reflection.h"

class RifleScript : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> muzel;

  static void Describe(dt::Meta<RifleScript>& m) { m.field("muzel", &RifleScript::muzel); }
};
