#pragma once
// The collision test of one world's particle systems: a particle's motion over a frame is
// tested by a query the physics side installs (ParticlePhysics::Install); without one,
// particles fly through everything.
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace dt {

class GameObject;

class ParticleCollisions final : public WorldSystem {
 public:
  // True with `*hit` set when the motion from `from` to `to` hits something.
  using Query = std::function<bool(const Vector3& from, const Vector3& to, GameObject** hit)>;

  explicit ParticleCollisions(World&) {}

  // Installs the test; returns the one it replaces.
  Query SetQuery(Query query);
  // Empty when none is installed.
  const Query& query() const { return query_; }

 private:
  Query query_;
};

}  // namespace dt
