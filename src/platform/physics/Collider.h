#pragma once
// Base of every collider. A collider joins the physics world while it is enabled on an
// active object: solid colliders under a Rigidbody move with that body, the others are
// static (they follow their Transform when it moves). Triggers report overlaps instead of
// blocking. The object's lossy scale applies to the shape.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Bounds.h"

namespace dt {

class Rigidbody;
namespace detail {
struct ColliderState;
}

// The geometry of a collider in its object's local space, before scale.
struct ShapeSpec {
  enum class Kind { Box, Sphere, Capsule, Plane };
  Kind kind = Kind::Box;
  Vector3 center{};
  Vector3 size{1, 1, 1};  // box: full edge lengths
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule: total length, hemispheres included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ShapeSpec&) const = default;
};

// The shape placed in the world: scale applied, centre and rotation resolved.
struct WorldShape {
  ShapeSpec::Kind kind = ShapeSpec::Kind::Box;
  Vector3 position{};
  Quaternion rotation{};
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                    // sphere, capsule
  float height = 2.0f;                    // capsule, total
  int direction = 1;                      // capsule axis in local space
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center{};
  // A trigger with a tag meets only colliders whose object carries that tag: it makes no
  // pairs and no callbacks with the rest (a sight zone that waits for the player). Read
  // when pairs form; empty: every collider.
  std::string triggerTag;

  // World-space box around the shape (from the fields, so also while disabled).
  Bounds bounds() const;
  // The enabled Rigidbody this collider moves with (on its object or above it), or null;
  // always null while the collider is out of the world.
  Rigidbody* attachedRigidbody() const { return attachedBody_; }
  // Whether the collider is in the physics world now.
  bool registered() const { return state_ != nullptr; }

  // The shape as set by the fields, in local space before scale.
  virtual ShapeSpec shape() const = 0;
  // The shape as it stands in the world now.
  virtual WorldShape worldShape() const;
  // Appends the world-space surface as triangles (outward winding), for navigation builds.
  // Unbounded shapes are cut to `clip`.
  void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices,
                       const Bounds& clip) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Meta<Collider>& m);

 protected:
  Collider() = default;

 private:
  // The physics world and its parts keep the Bullet side of it.
  friend class PhysicsWorld;
  friend class CollisionFilter;
  friend class ContactDispatcher;
  friend class ControllerCollision;
  friend class PhysicsSync;
  detail::ColliderState* state_ = nullptr;
  Rigidbody* attachedBody_ = nullptr;
};

}  // namespace dt
