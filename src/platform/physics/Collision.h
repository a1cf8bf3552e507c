#pragma once
// What a collision callback receives: the other side of the contact and where it touched.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace dt {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vector3 point{};
  // Points from the other collider towards this one.
  Vector3 normal{};
  float separation = 0;  // negative while the shapes overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// Handed to OnCollisionEnter; every field describes the other object of the contact.
struct Collision {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the other collider's body, empty for a static collider
  Ref<GameObject> gameObject;
  Ref<Transform> transform;
  std::vector<ContactPoint> contacts;
  // The other body's velocity minus this body's, just before the step that made contact.
  Vector3 relativeVelocity{};
};

}  // namespace dt
