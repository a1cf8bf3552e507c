#pragma once
// Marks a level's finish point (its template puts it there), so code finds the finish by
// type rather than by the name the level data gives it.
#include "platform/core/Reflection.h"

class FinishPoint : public dt::Component {
 public:
  static void Describe(dt::Meta<FinishPoint>& m);
};
