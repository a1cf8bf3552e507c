#pragma once
// The bag at the end of a level: walking (or driving) into it counts the last objective and
// asks the level controller for the outcome. It lies hidden until an enemy's death shows it.
#include "platform/core/Reflection.h"

namespace dt {
class Collider;
}

class BagPosition : public dt::Behaviour {
 public:
  static void Describe(dt::Meta<BagPosition>& m);

  void OnTriggerEnter(dt::Collider& other) override;

 private:
  bool taken_ = false;
};
