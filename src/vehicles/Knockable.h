#pragma once
// On a street prop a vehicle can knock over (a lamp post): it stands fixed, as the scenery
// does, until a driven vehicle strikes it at speed; then it is a loose body of `mass` that
// falls the way the blow sends it, and the vehicle drives on.
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {
class Rigidbody;
}

class Knockable : public dt::Behaviour {
 public:
  float mass = 150;
  float knockSpeed = 3;  // metres per second; slower, the vehicle only bumps it

  static void Describe(dt::Meta<Knockable>& m);

  // Struck by a vehicle moving at `velocity`: true when that knocked it over (the blow was
  // hard enough, and it still stood).
  bool Struck(const dt::Vector3& velocity);
  bool knocked() const { return knocked_; }

 private:
  bool knocked_ = false;
};
