/*
 * Registers a marker component that describes no fields or methods.
 */
#include "state/FinishPoint.h"

#include "platform/core/GameObject.h"

void FinishPoint::Describe(dt::Meta<FinishPoint>&) {}

REGISTER_COMPONENT(FinishPoint);
