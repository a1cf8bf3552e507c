/*
 * Builds each listed primitive shape and checks its extent, its normals and the winding of its
 * triangles. Bounds come from the vertices alone, while winding is checked through the index list
 * three entries at a time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/gl/PrimitiveMesh.h"

namespace dt::test {
namespace {

struct Bounds {
  Vector3 lo, hi;
};

TEST(PrimitiveMesh, ShapesHaveTheirSizesAndFaceOutwards) {
  const std::pair<PrimitiveShape, Bounds> cases[] = {
      {PrimitiveShape::Box, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
      {PrimitiveShape::Sphere, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
      {PrimitiveShape::Capsule, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
      {PrimitiveShape::Cylinder, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
      {PrimitiveShape::Plane, {{-5, 0, -5}, {5, 0, 5}}},
      {PrimitiveShape::Quad, {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}},
  };
  for (const auto& [shape, want] : cases) {
    SCOPED_TRACE(static_cast<int>(shape));
    const PrimitiveMesh m = PrimitiveMesh::Build(shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Starts inside out, so the first vertex replaces both corners.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
            std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
            std::max(hi.z, v.position.z)};
      EXPECT_NEAR(v.normal.magnitude(), 1, 1e-4);
    }
    // The distance between corners catches a shape that is too small as well as one too large.
    EXPECT_NEAR((lo - want.lo).magnitude(), 0, 1e-3);
    EXPECT_NEAR((hi - want.hi).magnitude(), 0, 1e-3);
    // Every triangle winds the same way about its normal (the world is left-handed, so a
    // front face's cross product points inwards), and none is degenerate.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& c = m.vertices[m.indices[i + 2]];
      const Vector3 cr = Vector3::Cross(b.position - a.position, c.position - a.position);
      // The cross product's length is twice the triangle's area, so a triangle with repeated or
      // collinear corners gives about 0. It has to stop here, as the sign test below means nothing
      // without a direction.
      ASSERT_GT(cr.magnitude(), 1e-7f);
      // On curved shapes the corner normals differ, so their sum stands for the way the face
      // points.
      EXPECT_LT(Vector3::Dot(cr, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    }
  }
}

}  // namespace
}  // namespace dt::test
