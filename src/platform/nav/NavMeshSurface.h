#pragma once
// Marks a scene whose navigation mesh is baked (data/nav/<scene name>.navmesh, see
// NavMeshSystem): with one in the scene the mesh is there as the scene finishes loading,
// from the bake when it is current, instead of being built on the first path request.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class NavMeshSurface : public Component {
 public:
  void Awake() override;

  static void Describe(Meta<NavMeshSurface>& m);
};

}  // namespace dt
