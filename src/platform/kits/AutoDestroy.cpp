/*
 * Hands its object to the world's delayed Destroy in Awake, so lifetime is read just once.
 */
#include "platform/kits/AutoDestroy.h"

#include "platform/core/World.h"

namespace dt {

void AutoDestroy::Describe(Meta<AutoDestroy>& m) {
  m.field("lifetime", &AutoDestroy::lifetime);
}

void AutoDestroy::Awake() {
  gameObject().world().Destroy(&gameObject(), lifetime);
}

}  // namespace dt

using dt::AutoDestroy;
REGISTER_COMPONENT(AutoDestroy);
