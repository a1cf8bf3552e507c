#include "platform/kits/CoverPoint.h"

#include "platform/kits/SquadAgent.h"

namespace dt {

void CoverPoint::Describe(Meta<CoverPoint>&) {}

// Replaces the current holder without asking; null leaves the point free.
void CoverPoint::SetHolder(SquadAgent* agent) {
  holder_ = agent;
}

REGISTER_COMPONENT(CoverPoint);

}  // namespace dt
