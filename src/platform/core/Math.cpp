/*
 * Implements the heavier vector, quaternion and matrix operations. Angles go in and out in degrees
 * and are turned into radians only around the trigonometric calls. Quaternion results are mostly
 * renormalised so that rounding does not build up, and degenerate input such as a zero-length
 * direction gets a fixed fallback instead of a division by zero. Matrices are stored column by
 * column, with the translation in elements 12 to 14, and multiply column vectors.
 */
#include "platform/core/Math.h"

namespace dt {

// Moves current towards target like a critically damped spring; velocity carries the state between
// calls, so the caller must keep it. From 0 to 10 at rest, with smoothTime 1 and dt 0.5, omega is
// 2, x is 1 and e is about 0.368, which gives a position of about 2.63 and a velocity of about
// 7.37.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A cheap approximation of exp(-x) that stays between 0 and 1 for any x >= 0, so long steps
  // remain stable.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed; the target is then moved to match, which is why the
  // real one was kept in original.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step passed the real target: land on it and stop. The dt test avoids 0 / 0.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0.0f;
  }
  return out;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would give NaN.
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// The sign tells on which side of axis the turn lies: from (1,0,0) to (0,1,0) is 90 about (0,0,1)
// and -90 about (0,0,-1).
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

// A quaternion stores half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707). The axis may
// have any non-zero length.
Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
  Vector3 n = axis.normalized();
  float h = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// The rightmost factor acts first: roll about z, then pitch about x, then yaw about y. eulerAngles
// relies on this order.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

namespace {
Quaternion FromBasis(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
  // Columns c0, c1, c2 of a rotation matrix.
  float m00 = c0.x, m10 = c0.y, m20 = c0.z;
  float m01 = c1.x, m11 = c1.y, m21 = c1.z;
  float m02 = c2.x, m12 = c2.y, m22 = c2.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is well away from zero. A half turn about z
  // has trace -1 and w = 0, so the last branch is taken: s is 4 and z is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

// Turns the z axis onto forward exactly; up is only a hint, since y is rebuilt perpendicular to
// both z and x.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = forward.normalized();
  if (z.sqrMagnitude() < 1e-12f) return identity();
  Vector3 x = Vector3::Cross(up, z);
  if (x.sqrMagnitude() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right vector
    x = Vector3::Cross(std::fabs(z.x) < 0.9f ? Vector3::right() : Vector3::forward(), z);
    // Still perpendicular to z. For z = (0,1,0) the line above gives (0,0,1) and this one (1,0,0).
    x = Vector3::Cross(z, x);
  }
  x = x.normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite vectors have a zero cross product and 1 + d near 0, so the formula below has no axis
  // to work with. Any perpendicular axis will do for the half turn; up replaces right when a lies
  // along right.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // For an angle t the parts are sin t and 1 + cos t, which stand in the ratio of sin(t/2) to
  // cos(t/2), so normalising yields the half-angle form without trigonometry.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b takes the shorter way round.
  float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
  return Quaternion{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                    a.w + (b.w * s - a.w) * t}
      .normalized();
}

// Turns at constant speed along the arc, whereas Lerp cuts straight across and renormalises. At t
// = 0.5 with omega at 45 degrees, both weights are about 0.541.
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  float cosom = Dot(a, b);
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  // Here the rotations are under about 3.6 degrees apart and so nears 0, so dividing by it would
  // lose precision.
  if (cosom > 0.9995f) return Lerp(a, b, t);
  float omega = std::acos(cosom);
  float so = std::sin(omega);
  float s0 = std::sin((1 - t) * omega) / so, s1 = std::sin(t * omega) / so;
  return Quaternion{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1,
                    a.w * s0 + b.w * s1}
      .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Near-equal rotations give exactly 0, which RotateTowards tests for before it divides by the
  // angle.
  return d > 0.9999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDeg 30, t is 1/3; the cap at 1 prevents overshoot.
  return Slerp(from, to, std::min(1.0f, maxDeg / angle));
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix entries needed for yaw (y), pitch (x), roll (z) of R = Ry Rx Rz.
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float sp = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same line and
  // the usual atan2 arguments vanish. Roll is set to 0 and yaw takes the whole turn.
  if (std::fabs(sp) > 0.99999f) {
    roll = 0;
    yaw = std::atan2(-m20, m00);
  } else {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign, so -30 becomes 330; the next line turns values just below 360 into 0.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

// Scales, then rotates, then translates. With t = (5,0,0), no rotation and a scale of 2, the point
// (1,0,0) lands at (7,0,0).
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  Matrix4x4 out;
  Vector3 c0 = r * Vector3(s.x, 0, 0), c1 = r * Vector3(0, s.y, 0), c2 = r * Vector3(0, 0, s.z);
  out.m[0] = c0.x, out.m[1] = c0.y, out.m[2] = c0.z, out.m[3] = 0;
  out.m[4] = c1.x, out.m[5] = c1.y, out.m[6] = c1.z, out.m[7] = 0;
  out.m[8] = c2.x, out.m[9] = c2.y, out.m[10] = c2.z, out.m[11] = 0;
  out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z, out.m[15] = 1;
  return out;
}

// The camera looks along -z, and w becomes -z for the later divide. With n = 1 and f = 3, z = -1
// maps to depth -1 and z = -3 to 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Matrix4x4 out;
  float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  for (float& v : out.m) v = 0;
  out.at(0, 0) = t / aspect;
  out.at(1, 1) = t;
  out.at(2, 2) = -(f + n) / (f - n);
  out.at(2, 3) = -2.0f * f * n / (f - n);
  out.at(3, 2) = -1.0f;
  return out;
}

// The product applies o first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

// in and out must not overlap, as out is written while in is still being read.
void Matrix4x4::Transform4(const float in[4], float out[4]) const {
  for (int row = 0; row < 4; ++row)
    out[row] = at(row, 0) * in[0] + at(row, 1) * in[1] + at(row, 2) * in[2] + at(row, 3) * in[3];
}

// Divides by w, as a projection needs; a w of exactly 0 is replaced by a tiny number to avoid
// dividing by zero.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  float in[4] = {p.x, p.y, p.z, 1}, out[4];
  Transform4(in, out);
  float w = out[3] != 0 ? out[3] : 1e-12f;
  return {out[0] / w, out[1] / w, out[2] / w};
}

// Ignores the bottom row, so it suits matrices such as those from TRS, not projections.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// For directions: the translation column is left out.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Builds the transposed cofactors and divides them by the determinant, so it also handles
// projections.
Matrix4x4 Matrix4x4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  // Too close to singular to divide: the caller gets a default-constructed matrix and no error. A
  // uniform scale of 1e-7 has determinant 1e-21 and ends here.
  if (std::fabs(det) < 1e-20f) return out;
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * det;
  return out;
}

}  // namespace dt
