#pragma once
// The bag at the end of a level: walking (or driving) into it completes its objective. It lies
// hidden until the level's rules reveal it.
#include "platform/core/Reflection.h"

namespace dt {
class Collider;
}

class BagPosition : public dt::Behaviour {
 public:
  static void Describe(dt::Meta<BagPosition>& m);

  void OnTriggerEnter(dt::Collider& other) override;

 private:
  bool reported_ = false;
};
