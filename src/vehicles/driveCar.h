#pragma once
// On a traffic car: names (by tag) the drivable car that takes its place when the player
// takes it over.
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

class driveCar : public dt::Behaviour {
 public:
  std::string mycartag;

  static void Describe(dt::Meta<driveCar>& m);

  void Awake() override;

  // The drivable car's object (the one carrying its VehicleExit); looked up again if it
  // was not in the scene yet at creation. Null, reported once, when there is none.
  dt::GameObject* DrivableCar();

  // The component of class `className` on `go` or its nearest ancestor that has one.
  static dt::Component* FindInParents(dt::GameObject& go, std::string_view className);

 private:
  void Resolve();

  dt::Ref<dt::GameObject> car;
  bool reported_ = false;
};
