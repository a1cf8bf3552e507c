/*
 * Supplies the small value types and scalar helpers for positions, rotations, matrices and
 * colours. Operators return new values and leave their operands alone, while the vector compound
 * forms assign the plain operator's result back. The Lerp bodies here limit their weight through
 * Clamp01, and the angle helpers reduce a difference with Repeat and DeltaAngle before stepping,
 * so a change in either reaches them all. Near-zero lengths are caught before dividing in the
 * normalizing and projecting methods, which then return a zero vector.
 */
#pragma once
// Vectors, quaternions, matrices and scalar helpers. Left-handed like most game tools:
// +x right, +y up, +z forward; a positive yaw turns forward towards right, a positive pitch
// looks down. Euler angles are degrees, applied roll (z), then pitch (x), then yaw (y).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dt {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = HUGE_VALF;

// Tests lo first, so lo must not exceed hi for the result to stay in range. A NaN fails both
// comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
// Limiting t means the result stays between the ends: Lerp(10, 20, 1.5) gives 20.
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
// Extrapolates when t is outside 0 to 1: LerpUnclamped(10, 20, 1.5) gives 25.
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Zero counts as positive, so a caller that multiplies by the result never gets a zero factor.
inline float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}
inline float Abs(float v) {
  return std::fabs(v);
}
// The tolerance grows with the larger magnitude, about 0.001 at 1000, but never drops below 8e-6,
// so values near zero can still match.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Landing exactly on the target once it is within maxDelta stops repeated steps from swinging
// around it. A negative maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  // Rounding down lets negative input wrap upwards: t = -30 with length 360 gives floor -1, hence
  // 330. The clamp trims rounding error at the ends; length must be positive.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw -340 wraps to 20. From 10 to 350 the wrapped 340 exceeds 180 and
  // becomes -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// Takes the shorter way round and does not wrap the result: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // Within reach the caller's target is returned as given. Otherwise the step aims at current + d,
  // which keeps to the shorter way: 350 towards 10 by 5 gives 355.
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}
// Critically damped spring towards target; velocity carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = Infinity);
// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
inline int RoundToInt(float v) {
  return static_cast<int>(std::lround(v));
}
// A plain cast would cut towards zero; floor takes -0.5 to -1, which keeps cells evenly sized
// across the origin.
inline int FloorToInt(float v) {
  return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
  return static_cast<int>(std::ceil(v));
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, so compare it with a squared distance.
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // Too short a vector has no dependable direction and yields zero, so callers cannot assume a
    // unit result.
    return m > 1e-5f ? *this / m : Vector2{};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Compares components exactly, with no tolerance for rounding.
  bool operator==(const Vector3&) const = default;
  // There is no range check: an index other than 0 or 1 selects z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the operands flips the sign. Right crossed with up gives forward: (1,0,0) and (0,1,0)
  // yield (0,0,1).
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The second test matters when maxDelta is negative, since coinciding points would otherwise
    // reach the division by m.
    if (m <= maxDelta || m < 1e-9f) return target;
    return current + d / m * maxDelta;
  }
  // Dividing by the squared length means onNormal need not be a unit vector: (3,4,0) onto (2,0,0)
  // is scaled by 6 / 4 and gives (3,0,0).
  static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float s = Dot(onNormal, onNormal);
    return s < 1e-12f ? Vector3{} : onNormal * (Dot(v, onNormal) / s);
  }
  // Removes the part of v along n, so (3,4,0) with n = (0,1,0) leaves (3,0,0). A near-zero n
  // leaves v unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float m = v.magnitude();
    // Scaling keeps the direction: (6,8,0) limited to 5 is halved to (3,4,0). The m > 0 test
    // prevents a division by zero if maxLength is negative.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
  }
  // Unsigned angle in degrees.
  static float Angle(const Vector3& from, const Vector3& to);
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
};
inline Vector3 operator*(float s, const Vector3& v) {
  return v * s;
}

struct Quaternion {
  // Starting w at 1 makes a default quaternion the identity rotation rather than an invalid
  // all-zero one.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float deg, const Vector3& axis);
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Negating the vector part gives the inverse only for a unit quaternion; normalize first if the
  // length may have drifted.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg);
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Angle(const Quaternion& a, const Quaternion& b);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  // Order matters: a * b rotates by b first and then by a, matching a * (b * v).
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    Vector3 u{x, y, z};
    // Storing the doubled cross product lets both later terms share it. It needs a unit
    // quaternion: (0,1,0,0), a half turn about y, takes (0,0,1) through t = (2,0,0) to (0,0,-1).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  // Compares components, so q and -q differ here although they describe the same rotation.
  bool operator==(const Quaternion&) const = default;
};

// Column-major 4x4 matrix (m[col*4+row]), for cameras and renderers.
struct Matrix4x4 {
  // The default is the identity, which Identity() relies on. Row 0 of column 3 sits at m[12].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // Right-handed clip space (OpenGL, -1..1 depth) looking down +z of the view space.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(const Vector3& p) const;  // with perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Matrix4x4 Inverse() const;
  // Multiplies (x, y, z, w) and returns all four components.
  void Transform4(const float in[4], float out[4]) const;
};

struct Color {
  // A default colour is opaque white.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& x, const Color& y, float t) {
    // One clamped weight serves all four channels, so alpha blends along with the colour.
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
};

}  // namespace dt
