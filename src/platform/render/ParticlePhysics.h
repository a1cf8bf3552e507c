#pragma once
// The particle systems' collision test against the current world's physics: a particle
// moving from one point to another hits the nearest solid collider on the default ray
// layers between them. Triggers are zones, not surfaces, so bullets fly through them.
// Only systems with their collision module on ask, and a query allocates nothing.
#include "platform/core/Math.h"

namespace dt {

class GameObject;

class ParticlePhysics {
 public:
  // Makes every particle system with collisions test against physics, in whatever world is
  // current; call once at start, before a scene runs.
  static void Install();
  // True with `*hit` set to the hit collider's object when the segment meets one.
  static bool Query(const Vector3& from, const Vector3& to, GameObject** hit);
};

}  // namespace dt
