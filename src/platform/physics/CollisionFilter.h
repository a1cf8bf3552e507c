#pragma once
// Who may touch whom: the layer matrix, the pairs of colliders set to ignore each other and
// tagged triggers. Bullet asks it as pairs form in the broadphase; queries and character
// controllers ask it what blocks them.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/physics/PairKey.h"

namespace dt {

class Collider;

namespace detail {
struct BodyState;
struct ColliderState;
}  // namespace detail

class CollisionFilter final : public btOverlapFilterCallback {
 public:
  CollisionFilter();

  bool LayersCollide(int a, int b) const { return (layerMask_[a] >> b) & 1u; }
  // False when nothing changed. Layers are 0..31.
  bool SetLayersCollide(int a, int b, bool collide);

  // Only colliders in the world can ignore each other; false when nothing changed.
  bool SetIgnored(Collider& a, Collider& b, bool ignore);
  bool Ignored(const Collider& a, const Collider& b) const;
  // Drops the settings naming a collider that leaves the world.
  void Forget(const detail::ColliderState& cs,
              const std::vector<std::unique_ptr<detail::ColliderState>>& colliders);

  bool ShouldCollide(const detail::BodyState& a, const detail::BodyState& b) const;
  bool BlocksController(const detail::ColliderState& self,
                        const detail::ColliderState& other) const;
  // A query with `mask` (and triggers or not) sees the collider.
  static bool QueryAccepts(const detail::ColliderState& cs, int mask, bool triggers);

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  bool PairIgnored(const detail::ColliderState& a, const detail::ColliderState& b) const;
  bool BodiesIgnored(const detail::BodyState& a, const detail::BodyState& b) const;

  std::uint32_t layerMask_[32] = {};
  std::unordered_set<detail::PairKey, detail::PairHash> ignored_;
};

}  // namespace dt
