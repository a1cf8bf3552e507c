#include "platform/render/Frustum.h"

#include <cmath>

namespace dt {

Frustum::Frustum(const Matrix4x4& clip) {
  // Row r of the matrix is (m[r], m[4 + r], m[8 + r], m[12 + r]); a point is inside when
  // -w <= x, y, z <= w, i.e. row 3 plus or minus rows 0, 1 and 2 is not negative.
  const auto row = [&clip](int r) {
    return Plane{clip.m[r], clip.m[4 + r], clip.m[8 + r], clip.m[12 + r]};
  };
  const Plane w = row(3);
  for (int r = 0; r < 3; ++r) {
    const Plane a = row(r);
    planes_[static_cast<std::size_t>(2 * r)] = {w.x + a.x, w.y + a.y, w.z + a.z, w.w + a.w};
    planes_[static_cast<std::size_t>(2 * r + 1)] = {w.x - a.x, w.y - a.y, w.z - a.z, w.w - a.w};
  }
}

bool Frustum::Overlaps(const Matrix4x4& model, const Vector3& half) const {
  const float* m = model.m;
  for (const Plane& p : planes_) {
    // The box's centre against the plane, less how far its corners reach towards it.
    const float centre = p.x * m[12] + p.y * m[13] + p.z * m[14] + p.w;
    const float reach = std::abs(p.x * m[0] + p.y * m[1] + p.z * m[2]) * half.x +
                        std::abs(p.x * m[4] + p.y * m[5] + p.z * m[6]) * half.y +
                        std::abs(p.x * m[8] + p.y * m[9] + p.z * m[10]) * half.z;
    if (centre + reach < 0) return false;
  }
  return true;
}

bool Frustum::Overlaps(const Matrix4x4& model, const Vector3& centre, const Vector3& half) const {
  Matrix4x4 moved = model;
  const Vector3 at = model.MultiplyPoint3x4(centre);
  moved.m[12] = at.x;
  moved.m[13] = at.y;
  moved.m[14] = at.z;
  return Overlaps(moved, half);
}

}  // namespace dt
