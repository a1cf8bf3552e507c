/*
 * Queues the removal of its own object as it starts, with waitTime as the delay.
 */
#include "player/waitAndDestroy.h"

#include "platform/core/World.h"

void waitAndDestroy::Describe(dt::Meta<waitAndDestroy>& m) {
  m.field("waitTime", &waitAndDestroy::waitTime);
}

void waitAndDestroy::Start() {
  gameObject().world().Destroy(&gameObject(), waitTime);
}

REGISTER_COMPONENT(waitAndDestroy);
