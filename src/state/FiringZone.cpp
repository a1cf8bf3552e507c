/*
 * Registers a bare marker type; its description lists no fields.
 */
#include "state/FiringZone.h"

#include "platform/core/GameObject.h"

void FiringZone::Describe(dt::Meta<FiringZone>&) {}

REGISTER_COMPONENT(FiringZone);
