/*
 * Registers a marker component that has no fields to describe.
 */
#include "ai/DeathSound.h"

#include "platform/core/GameObject.h"

void DeathSound::Describe(dt::Meta<DeathSound>&) {}

REGISTER_COMPONENT(DeathSound);
