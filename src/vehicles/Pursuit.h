#pragma once
// On an enemy car that chases a vehicle: its computer driver (its waypoint is the quarry
// itself) drives while the quarry carries `quarryTag` (a ridden bike is tagged "Player")
// and the level is still being played, and waits otherwise.
#include <string>

#include "platform/core/Reflection.h"

namespace dt {
class ComputerDriver;
}

class Pursuit : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> quarry;
  std::string quarryTag = "Player";

  static void Describe(dt::Meta<Pursuit>& m);

  void Awake() override;
  void FixedUpdate() override;

  bool chasing() const { return chasing_; }

 private:
  dt::Ref<dt::ComputerDriver> driver_;
  bool chasing_ = false;
  bool reported_ = false;
};
