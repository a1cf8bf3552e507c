#pragma once
// A typed event of one world (every agent bullet's hit, the player's health): made on first
// use by world.System<E>(), so listeners of one world never hear another's. `Tag` keeps
// events of the same arguments apart.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace dt {

template <class Tag, class... Args>
class WorldEvent final : public WorldSystem, public Event<Args...> {
 public:
  explicit WorldEvent(World&) {}
};

}  // namespace dt
