#pragma once
// A splash control that goes straight to the main menu.
#include "platform/core/GameObject.h"

class SplashScript : public dt::Behaviour {
 public:
  void SplashBtn();
  static void Describe(dt::Meta<SplashScript>& m);
};
