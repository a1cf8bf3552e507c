#include "platform/render/gl/PrimitiveMesh.h"

#include <cmath>

namespace dt {

namespace {
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole on a sphere

class Builder {
 public:
  explicit Builder(PrimitiveMesh& m) : m_(m) {}

  std::uint16_t Vertex(const Vector3& p, const Vector3& n) {
    m_.vertices.push_back({p, n.normalized()});
    return static_cast<std::uint16_t>(m_.vertices.size() - 1);
  }
  // The world is left-handed, so a face seen counter-clockwise from outside has
  // cross(b - a, c - a) pointing away from its normal; the order is fixed up here once so
  // every shape below can list corners in any order.
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const Vector3& pa = m_.vertices[a].position;
    Vector3 n = m_.vertices[a].normal + m_.vertices[b].normal + m_.vertices[c].normal;
    Vector3 cr = Vector3::Cross(m_.vertices[b].position - pa, m_.vertices[c].position - pa);
    if (Vector3::Dot(cr, n) > 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat rectangle centred on `centre`, spanned by half-extents `u` and `v`.
  void Face(const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& n) {
    Quad(Vertex(centre - u - v, n), Vertex(centre + u - v, n), Vertex(centre + u + v, n),
         Vertex(centre - u + v, n));
  }
  // A ring-by-ring surface of revolution about y: profile points (radius, y) with normals.
  void Revolve(const std::vector<std::pair<Vector2, Vector2>>& profile) {
    const auto base = static_cast<std::uint16_t>(m_.vertices.size());
    const int cols = kSegments + 1;
    for (const auto& [p, n] : profile)
      for (int s = 0; s <= kSegments; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
        float cs = std::cos(a), sn = std::sin(a);
        Vertex({p.x * cs, p.y, p.x * sn}, {n.x * cs, n.y, n.x * sn});
      }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r)
      for (int s = 0; s < kSegments; ++s) {
        auto at = [&](std::size_t row, int col) {
          return static_cast<std::uint16_t>(base + row * cols + static_cast<std::size_t>(col));
        };
        std::uint16_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
        // Rings of zero radius (poles) make degenerate triangles: keep only the real one.
        if (profile[r].first.x > 1e-6f) Triangle(a, b, c);
        if (profile[r + 1].first.x > 1e-6f) Triangle(a, c, d);
      }
  }
  void Disc(float y, float radius, const Vector3& n) {
    std::uint16_t centre = Vertex({0, y, 0}, n);
    const auto first = static_cast<std::uint16_t>(m_.vertices.size());
    for (int s = 0; s <= kSegments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (int s = 0; s < kSegments; ++s)
      Triangle(centre, static_cast<std::uint16_t>(first + s),
               static_cast<std::uint16_t>(first + s + 1));
  }

 private:
  PrimitiveMesh& m_;
};

// Half a sphere of `radius` centred at height `cy`, from the pole to the equator.
void HemisphereProfile(std::vector<std::pair<Vector2, Vector2>>& out, float radius, float cy,
                       bool top) {
  const int rings = kRings / 2;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(top ? i : rings - i) / rings;  // 0 at the pole
    float polar = t * Mathf::PI * 0.5f;
    float r = std::sin(polar), y = std::cos(polar);
    if (!top) y = -y;
    out.push_back({{radius * r, cy + radius * y}, {r, y}});
  }
}
}  // namespace

PrimitiveMesh PrimitiveMesh::Build(PrimitiveShape shape) {
  PrimitiveMesh m;
  Builder b(m);
  switch (shape) {
    case PrimitiveShape::Box: {
      const Vector3 axes[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
      for (int i = 0; i < 3; ++i) {
        const Vector3& n = axes[i];
        const Vector3& u = axes[(i + 1) % 3];
        const Vector3& v = axes[(i + 2) % 3];
        b.Face(n, u, v, n);
        b.Face(-n, u, v, -n);
      }
      break;
    }
    case PrimitiveShape::Sphere: {
      std::vector<std::pair<Vector2, Vector2>> profile;
      for (int i = 0; i <= kRings; ++i) {
        float polar = Mathf::PI * static_cast<float>(i) / kRings;
        float r = std::sin(polar), y = std::cos(polar);
        profile.push_back({{0.5f * r, 0.5f * y}, {r, y}});
      }
      b.Revolve(profile);
      break;
    }
    case PrimitiveShape::Capsule: {
      std::vector<std::pair<Vector2, Vector2>> profile;
      HemisphereProfile(profile, 0.5f, 0.5f, true);
      HemisphereProfile(profile, 0.5f, -0.5f, false);
      b.Revolve(profile);
      break;
    }
    case PrimitiveShape::Cylinder: {
      b.Revolve({{{0.5f, 1}, {1, 0}}, {{0.5f, -1}, {1, 0}}});
      b.Disc(1, 0.5f, {0, 1, 0});
      b.Disc(-1, 0.5f, {0, -1, 0});
      break;
    }
    case PrimitiveShape::Plane:
      b.Face({}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      break;
    case PrimitiveShape::Quad:
      b.Face({}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      break;
  }
  return m;
}

}  // namespace dt
