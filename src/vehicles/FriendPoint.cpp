/*
 * Registers a marker without fields or behaviour; its type alone matters.
 */
#include "vehicles/FriendPoint.h"

#include "platform/core/GameObject.h"

void FriendPoint::Describe(dt::Meta<FriendPoint>&) {}

REGISTER_COMPONENT(FriendPoint);
