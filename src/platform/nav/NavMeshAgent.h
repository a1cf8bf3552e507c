#pragma once
// Walks its object over the navigation mesh towards `destination`: each frame, after the
// per-frame hooks, it speeds up by `acceleration` to `speed`, follows the path's corners,
// turns towards where it goes at `angularSpeed` and, with `autoBraking`, slows down so it
// comes to rest `stoppingDistance` short of the end (without, it overshoots that by up to
// one step). Paths are found at once, inside
// SetDestination, so `pathPending` is always false. Agents with `avoidOthers` keep `radius`
// apart from each other (see NavMeshSystem).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/nav/NavMesh.h"

namespace dt {

class NavMeshAgent : public Behaviour {
 public:
  // --- scene data ---
  float speed = 3.5f;           // metres per second
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;    // metres per second squared
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  float baseOffset = 0.0f;     // the object's origin above the mesh
  bool updatePosition = true;  // false: only velocity is worked out; a script moves the object
  bool updateRotation = true;
  // While set the agent stands still and keeps its path.
  bool isStopped = false;
  // Crowd avoidance: agents that set it are pushed apart, along the mesh, where their
  // circles of `radius` overlap, and step aside when they meet head on.
  bool avoidOthers = false;
  float radius = 0.4f;

  // Finds a path to `target` (moved to the nearest point of the mesh). False and no path
  // when neither end is on the mesh.
  bool SetDestination(const Vector3& target);
  Vector3 destination() const { return destination_; }
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
  void ResetPath();
  // Moves the agent to the mesh point nearest `position` at once, dropping its path.
  bool Warp(const Vector3& position);

  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  NavMeshPathStatus pathStatus() const { return path_.status; }
  const NavMeshPath& path() const { return path_; }
  // Distance left along the path (0 without one).
  float remainingDistance() const;
  Vector3 velocity() const { return velocity_; }
  // The corner the agent heads for now.
  Vector3 steeringTarget() const;
  // The agent's position on the mesh (the object's position less baseOffset).
  Vector3 nextPosition() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Meta<NavMeshAgent>& m);

 private:
  friend class NavMeshSystem;
  // One frame of movement.
  void Advance(float dt);

  NavMeshPath path_;
  std::size_t corner_ = 0;  // index of the corner being walked to
  Vector3 destination_{};
  Vector3 velocity_{};
  float currentSpeed_ = 0;
  bool hasPath_ = false;
};

}  // namespace dt
