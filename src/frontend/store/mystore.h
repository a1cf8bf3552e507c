#pragma once
// Play and Back of a store screen.
#include "platform/core/GameObject.h"

class mystore : public dt::Behaviour {
 public:
  void btnPlay();
  void btnBack();
  static void Describe(dt::Meta<mystore>& m);
};
