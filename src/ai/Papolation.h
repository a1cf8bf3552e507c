#pragma once
// A civilian who walks the navigation mesh from one of his target points to another: each
// "CivilainPoint" trigger he reaches sends him on to a different one, drawn at random.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class NavMeshAgent;
}

class Papolation : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::GameObject>> TargetPoiints;

  static void Describe(dt::Meta<Papolation>& m);

  void Start() override;
  void OnTriggerEnter(dt::Collider& other) override;

  int currentPosition() const { return currentPosition_; }

 private:
  void HeadFor(int index);

  dt::Ref<dt::NavMeshAgent> me;
  int currentPosition_ = 0;
};
