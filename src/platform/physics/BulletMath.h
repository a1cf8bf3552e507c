#pragma once
// Conversions between the engine's math types and Bullet's, for the physics sources only.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace dt {

// The smallest size a shape is given in Bullet.
constexpr float kMinExtent = 1e-4f;

inline btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(const Vector3& p, const Quaternion& r) {
  return btTransform(ToBt(r), ToBt(p));
}

}  // namespace dt
