#pragma once
// The collision-layer manager of the character kit: pairs of colliders that must not meet
// (a shot and its shooter), and layer changes that can be undone (a dying body).
#include <vector>

#include "platform/core/Ref.h"

namespace dt {

class Collider;
class GameObject;

class CollisionLayers {
 public:
  // `a` and `b` stop colliding until one of them leaves the physics world.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  // `shot` ignores every collider of the list (missing entries skipped).
  static void IgnoreAll(Collider& shot, const std::vector<Ref<Collider>>& colliders);
  static bool Ignores(const Collider& a, const Collider& b);
  // Moves the object to `layer`, remembering the layer it had first.
  static void SetLayer(GameObject& go, int layer);
  // Puts the collider's object back on the layer it had before SetLayer; nothing if it was
  // never moved.
  static void RestoreLayers(Collider& collider);
};

}  // namespace dt
