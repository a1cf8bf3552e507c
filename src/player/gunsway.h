#pragma once
// Lets the weapon holder lag a little behind the turns of the object it follows.
#include "platform/core/GameObject.h"

class gunsway : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> root;
  float speed = 3;
  float x = 0;
  float y = 0;
  float oldY = 0;
  float oldX = 0;

  static void Describe(dt::Meta<gunsway>& m);

  void Start() override;
  void Update() override;
};
