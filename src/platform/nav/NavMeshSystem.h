#pragma once
// The navigation of one World: owns the Detour mesh built from the scene (see NavMesh) and
// moves every enabled NavMeshAgent after the per-frame hooks. Created on first use by
// world.System<NavMeshSystem>(); NavMesh and NavMeshAgent are the usual way in.
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace dt {

class NavMeshAgent;

class NavMeshSystem final : public WorldSystem {
 public:
  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  void Update(float dt) override;
  void OnSceneUnload() override;
  void OnSceneLoaded() override;

  bool Build(const NavMeshBuildSettings& settings);
  // Builds with the last settings if nothing was built since the scene loaded.
  bool EnsureBuilt();
  bool built() const;
  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const;

  bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
  bool SamplePosition(const Vector3& source, NavMeshHit* hit, float maxDistance);

  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);

  struct Impl;

 private:
  World& world_;
  NavMeshBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
  bool tried_ = false;  // a build was attempted for the current scene
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace dt
