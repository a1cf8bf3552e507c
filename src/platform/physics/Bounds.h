/*
 * Keeps a box as centre and half size and works out its corners on demand for the containment,
 * overlap and growth tests. Comparisons include the faces, so boxes that merely touch count as
 * intersecting. Growing goes through the corners and back through FromMinMax.
 */
#pragma once
// An axis-aligned box in world space (collider bounds, overlap tests).
#include <algorithm>

#include "platform/core/Math.h"

namespace dt {

struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& c, const Vector3& size)
      : center(c), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f) {}
  // Needs mn <= mx on each axis, or the extents turn negative and Contains fails everywhere.
  // Corners 1 and 5 give centre 3, extent 2.
  static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) {
    return Bounds((mn + mx) * 0.5f, mx - mn);
  }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // Grows the box to take in `p`.
  void Encapsulate(const Vector3& p) {
    Vector3 a = min(), b = max();
    a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
    b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
    *this = FromMinMax(a, b);
  }
  // Taking in both opposite corners is enough to cover the whole of an axis-aligned box.
  void Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
  }
};

}  // namespace dt
