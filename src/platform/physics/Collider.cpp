/*
 * Turns a collider's shape fields into world geometry and ties the time it is enabled to its stay
 * in the physics world. Enabling registers the collider, disabling removes it, and the destructor
 * steps in when it is still registered. worldShape() resolves scale, rotation and centre in one
 * place; bounds() and AppendTriangles() start from its result, and PhysicsWorld builds its Bullet
 * shapes from it too, so an override changes all of them together. Everything is computed from the
 * current fields on each call and nothing is cached here.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace dt {

namespace {
Vector3 AbsV(const Vector3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3 Axis(int direction) {
  return direction == 0 ? Vector3::right() : (direction == 2 ? Vector3::forward() : Vector3::up());
}

// Emits a triangle wound so that its normal points away from `inside`.
void Tri(std::vector<Vector3>& v, std::vector<int>& idx, const Vector3& a, const Vector3& b,
         const Vector3& c, const Vector3& inside) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  Vector3 out = (a + b + c) / 3.0f - inside;
  // Corners are not shared between triangles: each call appends three vertices of its own, so its
  // indices simply follow on from the current size.
  int base = static_cast<int>(v.size());
  v.push_back(a);
  // Exchanging b and c reverses the normal, so callers may pass corners in any order as long as
  // `inside` lies on the inner side.
  if (Vector3::Dot(n, out) >= 0) {
    v.push_back(b);
    v.push_back(c);
  } else {
    v.push_back(c);
    v.push_back(b);
  }
  idx.push_back(base);
  idx.push_back(base + 1);
  idx.push_back(base + 2);
}

// A round shape as rings about its axis: a sphere (half = 0) or a capsule.
void AppendRound(std::vector<Vector3>& v, std::vector<int>& idx, const WorldShape& s, float half) {
  // This gives 6 rings of 8 points: 16 triangles at the poles and 5 * 8 * 2 = 80 between rings, 96
  // in all. With half = 0 the two middle rings coincide, so the band between them has no area.
  constexpr int kSegments = 8, kRings = 3;  // rings per hemisphere
  const Vector3 axis = s.rotation * Axis(s.direction);
  // The cross product with up shrinks to nothing as the axis nears vertical, so a steep axis is
  // crossed with right instead.
  Vector3 side = std::fabs(axis.y) < 0.9f ? Vector3::Cross(axis, Vector3::up())
                                          : Vector3::Cross(axis, Vector3::right());
  side = side.normalized();
  const Vector3 side2 = Vector3::Cross(axis, side);
  // Ring list from the bottom pole to the top pole.
  std::vector<std::vector<Vector3>> rings;
  auto ring = [&](float along, float r) {
    std::vector<Vector3> pts;
    for (int k = 0; k < kSegments; ++k) {
      float a = 2 * Mathf::PI * static_cast<float>(k) / kSegments;
      pts.push_back(s.position + axis * along + (side * std::cos(a) + side2 * std::sin(a)) * r);
    }
    rings.push_back(std::move(pts));
  };
  // t takes 60, 30 and 0 degrees, so the rings go from near the bottom pole to the equator. With
  // radius 1 the first lies 0.87 below the hemisphere's centre and is 0.5 wide in radius.
  for (int i = 1; i <= kRings; ++i) {
    float t = Mathf::PI * 0.5f * static_cast<float>(kRings - i) / kRings;  // from pole
    ring(-half - s.radius * std::sin(t), s.radius * std::cos(t));
  }
  for (int i = 0; i < kRings; ++i) {
    float t = Mathf::PI * 0.5f * static_cast<float>(i) / kRings;
    ring(half + s.radius * std::sin(t), s.radius * std::cos(t));
  }
  const Vector3 bottom = s.position - axis * (half + s.radius);
  const Vector3 top = s.position + axis * (half + s.radius);
  for (int k = 0; k < kSegments; ++k) {
    int k2 = (k + 1) % kSegments;
    Tri(v, idx, bottom, rings.front()[k], rings.front()[k2], s.position);
    Tri(v, idx, top, rings.back()[k], rings.back()[k2], s.position);
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
      Tri(v, idx, rings[r][k], rings[r][k2], rings[r + 1][k], s.position);
      Tri(v, idx, rings[r + 1][k], rings[r][k2], rings[r + 1][k2], s.position);
    }
  }
}
}  // namespace

Collider::~Collider() {
  // state_ is null once the collider has left the world. FindSystem is used because teardown must
  // not bring a physics world into being.
  if (state_)
    if (auto* physics = gameObject().world().FindSystem<PhysicsWorld>())
      physics->RemoveCollider(*this, true);  // half destroyed: no callbacks now
}

void Collider::OnEnable() {
  gameObject().world().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
  if (auto* physics = gameObject().world().FindSystem<PhysicsWorld>())
    physics->RemoveCollider(*this);
}

WorldShape Collider::worldShape() const {
  const ShapeSpec s = shape();
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  // Sizes use the absolute scale, while the centre offset below keeps the sign: a scale of -1 in x
  // moves the shape to the other side without making an extent negative.
  const Vector3 sc = AbsV(scale);
  WorldShape w;
  w.kind = s.kind;
  w.rotation = t.rotation();
  w.position = t.position() + w.rotation * Vector3::Scale(scale, s.center);
  // The direction is used as an index into the scale below, so a field value outside 0..2 has to
  // be brought into range first.
  w.direction = Mathf::Clamp(s.direction, 0, 2);
  switch (s.kind) {
    case ShapeSpec::Kind::Box:
      w.halfExtents = Vector3::Scale(AbsV(s.size), sc) * 0.5f;
      break;
    case ShapeSpec::Kind::Sphere:
      // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with
      // scale (1, 2, 3) becomes 1.5.
      w.radius = std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z});
      break;
    case ShapeSpec::Kind::Capsule: {
      const int a = w.direction;
      const float other =
          a == 0 ? std::max(sc.y, sc.z) : (a == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y));
      w.radius = std::fabs(s.radius) * other;
      // The height never drops below the diameter, so the straight part cannot turn negative.
      // Height 1 and radius 0.5 on y with scale (3, 1, 3) give radius 1.5 and height 3, a plain
      // sphere.
      w.height = std::max(std::fabs(s.height) * sc[a], 2 * w.radius);
      break;
    }
    case ShapeSpec::Kind::Plane:
      break;
  }
  return w;
}

Bounds Collider::bounds() const {
  const WorldShape w = worldShape();
  switch (w.kind) {
    case ShapeSpec::Kind::Box: {
      const Vector3 ax = w.rotation * Vector3::right(), ay = w.rotation * Vector3::up(),
                    az = w.rotation * Vector3::forward();
      const Vector3 h = w.halfExtents;
      // Each world axis sums what the three rotated half edges reach along it. A unit cube turned
      // 45 degrees about y reaches 0.354 + 0.354 = 0.707 in x and in z.
      Vector3 e{std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
                std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
                std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
      return Bounds(w.position, e * 2.0f);
    }
    case ShapeSpec::Kind::Sphere:
      return Bounds(w.position, Vector3::one() * (2 * w.radius));
    case ShapeSpec::Kind::Capsule: {
      // a is the reach of the inner segment from the centre to one hemisphere's centre; adding the
      // radius on every axis covers the round ends.
      const Vector3 a = AbsV(w.rotation * Axis(w.direction) * (w.height * 0.5f - w.radius));
      return Bounds(w.position, (a + Vector3::one() * w.radius) * 2.0f);
    }
    case ShapeSpec::Kind::Plane:
      break;
  }
  // A plane has no end, so its box reaches kMaxQueryDistance from its position in each direction,
  // as far as a query can trace.
  constexpr float kFar = 2 * Physics::kMaxQueryDistance;
  return Bounds(w.position, {kFar, kFar, kFar});
}

void Collider::AppendTriangles(std::vector<Vector3>& v, std::vector<int>& idx,
                               const Bounds& clip) const {
  const WorldShape w = worldShape();
  switch (w.kind) {
    case ShapeSpec::Kind::Box: {
      Vector3 c[8];
      for (int i = 0; i < 8; ++i) {
        Vector3 l{(i & 1) ? w.halfExtents.x : -w.halfExtents.x,
                  (i & 2) ? w.halfExtents.y : -w.halfExtents.y,
                  (i & 4) ? w.halfExtents.z : -w.halfExtents.z};
        c[i] = w.position + w.rotation * l;
      }
      // Faces by corner bits: -x, +x, -y, +y, -z, +z.
      const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                               {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
      for (const auto& f : faces) {
        Tri(v, idx, c[f[0]], c[f[1]], c[f[2]], w.position);
        Tri(v, idx, c[f[0]], c[f[2]], c[f[3]], w.position);
      }
      break;
    }
    case ShapeSpec::Kind::Sphere:
      AppendRound(v, idx, w, 0.0f);
      break;
    case ShapeSpec::Kind::Capsule:
      AppendRound(v, idx, w, std::max(0.0f, w.height * 0.5f - w.radius));
      break;
    case ShapeSpec::Kind::Plane: {
      const Vector3 n = w.rotation * Vector3::up();
      if (std::fabs(n.y) < 0.1f) break;  // a wall of a plane walks nobody
      const Vector3 mn = clip.min(), mx = clip.max();
      auto at = [&](float x, float z) {
        // Solves the plane equation for y at a given x and z. It divides by n.y, which the check
        // above keeps away from zero.
        float y = w.position.y - (n.x * (x - w.position.x) + n.z * (z - w.position.z)) / n.y;
        return Vector3{x, y, z};
      };
      const Vector3 a = at(mn.x, mn.z), b = at(mx.x, mn.z), c = at(mx.x, mx.z), d = at(mn.x, mx.z);
      // A plane has no inside, so a point one normal length behind the surface stands in for it
      // and makes both triangles face along n.
      const Vector3 below = (a + c) * 0.5f - n;
      Tri(v, idx, a, b, c, below);
      Tri(v, idx, a, c, d, below);
      break;
    }
  }
}

void Collider::Describe(Meta<Collider>& m) {
  m.field("isTrigger", &Collider::isTrigger);
  m.field("center", &Collider::center);
  m.field("triggerTag", &Collider::triggerTag);
}

}  // namespace dt
