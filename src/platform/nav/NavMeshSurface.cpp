#include "platform/nav/NavMeshSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

namespace dt {

void NavMeshSurface::Awake() {
  // The system then exists when the scene has loaded, and looks for the bake.
  gameObject().world().System<NavMeshSystem>();
}

void NavMeshSurface::Describe(Meta<NavMeshSurface>&) {}

REGISTER_COMPONENT(NavMeshSurface);

}  // namespace dt
