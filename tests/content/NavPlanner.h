#pragma once
// The autopilot's planner over the scene's navigation mesh.
#include <vector>

#include "platform/nav/NavMesh.h"
#include "support/Autopilot.h"

namespace dt::test {

inline Autopilot::Planner NavPlanner() {
  return [](const Vector3& from, const Vector3& to) {
    NavMeshPath path;
    if (!NavMesh::CalculatePath(from, to, path) || path.status != NavMeshPathStatus::PathComplete)
      return std::vector<Vector3>{};
    return path.corners;
  };
}

}  // namespace dt::test
