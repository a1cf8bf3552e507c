#pragma once
// The particle systems' collision test against their world's physics: a particle
// moving from one point to another hits the nearest solid collider on the default ray
// layers between them. Triggers are zones, not surfaces, so bullets fly through them.
// Only systems with their collision module on ask, and a query allocates nothing.
#include "platform/core/Math.h"

namespace dt {

class GameObject;
class World;

class ParticlePhysics {
 public:
  // Makes every particle system of `world` with collisions test against its physics; call
  // once as the world is made, before a scene runs.
  static void Install(World& world);
  // True with `*hit` set to the hit collider's object when the segment meets one.
  static bool Query(World& world, const Vector3& from, const Vector3& to, GameObject** hit);
};

}  // namespace dt
