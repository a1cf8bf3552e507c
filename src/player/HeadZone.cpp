/*
 * Registers a marker component that has no fields to describe.
 */
#include "player/HeadZone.h"

#include "platform/core/GameObject.h"

void HeadZone::Describe(dt::Meta<HeadZone>&) {}

REGISTER_COMPONENT(HeadZone);
