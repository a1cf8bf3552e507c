#pragma once
// The walkable surface of the current world, for path finding. It is built with Recast from
// the static solid colliders in the scene (enabled colliders on active objects with no
// Rigidbody, not triggers, on a layer of NavMeshBuildSettings::layerMask): the ground
// planes and boxes the level is made of are walked on, the rest of that geometry blocks.
// It is built when a scene holding a NavMeshAgent finishes loading, otherwise on the first
// query, and again whenever Build() is called (after moving level geometry). Every call may
// be made at any time from game code. Very large scenes get coarser cells (one mesh of at
// most 1600 cells a side).
#include <vector>

#include "platform/core/Math.h"

namespace dt {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A path as corners from the start to the end, both on the mesh.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  // Sum of the straight legs between the corners.
  float Length() const;
};

struct NavMeshHit {
  Vector3 position{};  // the nearest point on the mesh
  float distance = 0;  // from the query point
  bool hit = false;
};

// What an agent needs of the ground: the mesh keeps `agentRadius` from walls, leaves out
// places lower than `agentHeight`, steps up `agentClimb` and walks slopes up to
// `agentSlope` degrees. Cells are `cellSize` wide (grown for very large scenes).
struct NavMeshBuildSettings {
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  int layerMask = ~(1 << 2);  // the ignore-raycast layer stays out
};

class NavMesh {
 public:
  // Rebuilds the mesh of the current world from its colliders now. False (with a logged
  // error) when the scene has no walkable geometry or the build fails.
  static bool Build();
  static bool Build(const NavMeshBuildSettings& settings);
  // Whether the current world has a usable mesh (building it if nothing has yet).
  static bool available();

  // A path from `from` to `to`, each first moved to the nearest point on the mesh. True when
  // a path exists; a partial one (`to` unreachable) ends at the reachable point nearest `to`.
  static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
  // The point on the mesh nearest `source` within `maxDistance`.
  static bool SamplePosition(const Vector3& source, NavMeshHit* hit, float maxDistance);
};

}  // namespace dt
