#pragma once
// Brings the player's hidden car or bike to the roadside beside this object when a scene
// binding asks: to the right if the right is clear within a metre, else to the left if
// the whole distance there is clear; nowhere when both sides are blocked.
#include "platform/core/Reflection.h"

class CarAndBikeSpawn : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> Car, Bike;
  float CarDistance = 0, BikeDistance = 0;
  float Height = 0;
  dt::Ref<dt::GameObject> bag;  // kept for the scene data; not used

  static void Describe(dt::Meta<CarAndBikeSpawn>& m);

  void CarSpawn();
  void BikeSpawn();

 private:
  void Place(float dis, float height, dt::GameObject* Vehical);
};
