#pragma once
// Triangle meshes of the primitive shapes, built on the CPU once and uploaded by the GL
// back end. Sizes follow the usual editor primitives: box 1 x 1 x 1, sphere diameter 1,
// capsule and cylinder 2 high with radius 0.5 along y, plane 10 x 10 on x-z facing up,
// quad 1 x 1 on x-y facing -z. Front faces wind counter-clockwise on screen.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace dt {

inline constexpr int kPrimitiveShapeCount = static_cast<int>(PrimitiveShape::Quad) + 1;

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles

  static PrimitiveMesh Build(PrimitiveShape shape);
};

}  // namespace dt
