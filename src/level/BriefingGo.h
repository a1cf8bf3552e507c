#pragma once
// Marks the Go button of a level's briefing, the tap that starts the level's play; `level`
// says whose briefing it closes, so code finds it by type and level rather than by path.
#include "platform/core/Reflection.h"

class BriefingGo : public dt::Component {
 public:
  int level = 0;  // 1..10

  static void Describe(dt::Meta<BriefingGo>& m);
};
