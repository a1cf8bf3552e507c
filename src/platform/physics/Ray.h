#pragma once
// A half-line: origin and unit direction (camera picking, physics queries).
#include "platform/core/Math.h"

namespace dt {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};

  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dt
