#pragma once
// The arrest of the opening cutscene: fades after three seconds and ends itself after five.
#include "platform/core/Reflection.h"

class ArrestScene : public dt::Behaviour {
 public:
  dt::Ref<dt::GameObject> fadeout;

  static void Describe(dt::Meta<ArrestScene>& m);

  void Awake() override;
  dt::Sequence Arrest();
};
