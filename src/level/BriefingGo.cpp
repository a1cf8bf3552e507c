/*
 * Registers the marker component and exposes its level as a field.
 */
#include "level/BriefingGo.h"

#include "platform/core/GameObject.h"

void BriefingGo::Describe(dt::Meta<BriefingGo>& m) {
  m.field("level", &BriefingGo::level);
}

REGISTER_COMPONENT(BriefingGo);
