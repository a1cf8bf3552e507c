#pragma once
// The six planes of a clip volume (a camera's view-projection, or the sun's orthographic
// shadow matrix), for throwing out shapes the GL would clip away anyway before they cost a
// vertex. A shape is a box of half extents `half` round the origin of its local space, put
// in the world by a model matrix; the test is exact for the box's own planes and never
// throws out a box that reaches into the volume.
#include <array>

#include "platform/core/Math.h"

namespace dt {

class Frustum {
 public:
  Frustum() = default;
  // From a matrix that maps world points to GL clip space (x, y and z within -w..w).
  explicit Frustum(const Matrix4x4& clip);

  // False only when the box lies wholly outside one of the planes.
  bool Overlaps(const Matrix4x4& model, const Vector3& half) const;
  // The same for a box round `centre` (in the model's space).
  bool Overlaps(const Matrix4x4& model, const Vector3& centre, const Vector3& half) const;

 private:
  struct Plane {
    float x = 0, y = 0, z = 0, w = 1;  // inside where x*px + y*py + z*pz + w >= 0
  };
  std::array<Plane, 6> planes_{};
};

}  // namespace dt
