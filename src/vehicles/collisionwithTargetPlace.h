#pragma once
// A take-over place for a traffic car: while a traffic car's sensor is inside it, its
// button offers to swap that traffic car for the prepared drivable car.
#include "platform/core/Reflection.h"

namespace dt {
class Collider;
}

class collisionwithTargetPlace : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> btnCarEnter;
  dt::Ref<dt::GameObject> drivenCar;
  dt::Ref<dt::GameObject> tempCar;  // run-time: the traffic car whose sensor last entered

  static void Describe(dt::Meta<collisionwithTargetPlace>& m);

  void OnTriggerEnter(dt::Collider& other) override;
  void OnTriggerExit(dt::Collider& other) override;
  // Bound to btnCarEnter.
  void rideOnCar();
};
