#pragma once
// Reuses instances of object templates (shots, flashes, smoke) instead of building new ones
// each time. A despawned object is deactivated and waits for the next Spawn of its template.
#include <unordered_map>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace dt {

class ObjectPool final : public WorldSystem {
 public:
  explicit ObjectPool(World& world) : world_(world) {}

  // The pool of the current world (made on first use), or nullptr without a world.
  static ObjectPool* Current();

  // An active instance of `tpl` at the pose, under `parent` if given: a waiting one when
  // there is one, else a new one. Null only when the template cannot be built.
  GameObject* Spawn(const Template& tpl, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
  // Returns a spawned object to its pool (deactivated, unparented). Objects the pool did not
  // make are destroyed instead.
  void Despawn(GameObject& go);
  bool IsPooled(const GameObject& go) const { return origin_.count(go.instanceId()) != 0; }
  // Instances waiting for reuse (tests, benchmarks).
  std::size_t WaitingCount(const Template& tpl) const;

  void OnSceneUnload() override;

 private:
  World& world_;
  std::unordered_map<const Template*, std::vector<Ref<GameObject>>> waiting_;
  std::unordered_map<std::uint64_t, const Template*> origin_;
};

// On a pooled object: goes back to the pool `lifetime` seconds after each spawn.
class PoolLifetime : public Behaviour {
 public:
  float lifetime = 1;

  void OnEnable() override;

  static void Describe(Meta<PoolLifetime>& m);

 private:
  Sequence ReturnLater();
};

}  // namespace dt
