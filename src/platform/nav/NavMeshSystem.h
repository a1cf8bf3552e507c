#pragma once
// The navigation of one World: owns the Detour mesh built from the scene (see NavMesh) and
// moves every enabled NavMeshAgent after the per-frame hooks. Created on first use by
// world.System<NavMeshSystem>(); NavMesh and NavMeshAgent are the usual way in.
//
// A scene's mesh can be baked ahead (`make scenes` runs the navbake tool): the tiles in
// data/nav/<scene name>.navmesh, with a hash of the geometry and settings they were built
// from. When a scene loads and its bake matches, the bake is used; a stale bake is reported
// as an error and the mesh is built at run time as without one, so the game still plays.
#include <cstdint>
#include <memory>
#include <string>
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

  enum class BakeStatus { Loaded, Missing, Stale, Invalid };
  // Loads the tiles at `path` if they were baked from the scene's geometry as it is now and
  // the current settings. `error` says why not (not set for Missing).
  BakeStatus LoadBake(const std::string& path, std::string* error);
  // Loads a bake from its bytes, checked whole but not against the scene (LoadBake does
  // that with `hash`, the hash the bake was made with). Invalid with `error` when damaged.
  BakeStatus LoadBakeBytes(const std::uint8_t* bytes, std::size_t size, std::uint64_t* hash,
                           std::string* error);
  // Writes the current mesh with the hash of its geometry. False with `error` on failure.
  bool SaveBake(const std::string& path, std::string* error) const;
  // Where the bake of scene `sceneName` lives under the data folder.
  static std::string BakePath(const std::string& sceneName);
  bool fromBake() const { return fromBake_; }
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
  // Pushes overlapping avoiding agents apart along the mesh.
  void Separate();
  struct Crowd {
    NavMeshAgent* agent;
    Vector3 position;
    Vector3 push;
  };

  World& world_;
  NavMeshBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
  bool tried_ = false;     // a build was attempted for the current scene
  bool fromBake_ = false;  // the current mesh was loaded from a bake
  std::vector<NavMeshAgent*> agents_;
  std::vector<Crowd> crowd_;  // scratch of Separate, kept to spare the frame an allocation
};

}  // namespace dt
