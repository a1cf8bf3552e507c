#pragma once
// On a trigger inside the ambush van: the first player (on foot or in a vehicle) to reach
// it darkens the screen, stops the vehicle that reached it, stops the van and lets the
// five gunmen hidden inside step out.
#include <optional>

#include "platform/core/Reflection.h"
#include "platform/physics/Bounds.h"

namespace dt {
class Collider;
}

class VanControl : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> enemy1, enemy2, enemy3, enemy4, enemy5;
  bool once = false;  // run-time: the ambush has started

  static void Describe(dt::Meta<VanControl>& m);

  void OnTriggerEnter(dt::Collider& other) override;

 private:
  dt::Sequence Wait();
  // Where a gunman at `at` stands once out: clear of the van's box and on open ground.
  static dt::Vector3 StepOut(dt::Vector3 at, const std::optional<dt::Bounds>& van);
};
