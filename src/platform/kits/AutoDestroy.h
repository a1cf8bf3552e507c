#pragma once
// Removes its object `lifetime` seconds (scaled time) after it first becomes active: for
// short-lived effects made from templates (tracers, impacts, cartridge cases).
#include "platform/core/GameObject.h"

namespace dt {

class AutoDestroy : public Behaviour {
 public:
  float lifetime = 1;

  static void Describe(Meta<AutoDestroy>& m);

  void Awake() override;
};

}  // namespace dt
