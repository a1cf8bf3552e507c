/*
 * Turns the camera's pose and lens settings into view and projection matrices, and converts points
 * between world, viewport and screen. Rays are built straight from the field of view and aspect,
 * without inverting a matrix. Enabling a camera registers it with its world's CameraSystem, which
 * also answers the static lookups.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/CameraSystem.h"

namespace dt {

void Camera::Describe(Meta<Camera>& m) {
  m.field("fieldOfView", &Camera::fieldOfView);
  m.field("nearClipPlane", &Camera::nearClipPlane);
  m.field("farClipPlane", &Camera::farClipPlane);
  m.field("depth", &Camera::depth);
  m.field("backgroundColor", &Camera::backgroundColor);
  m.field("clearColor", &Camera::clearColor);
  m.field("cullingMask", &Camera::cullingMask);
}
REGISTER_COMPONENT(Camera);

int Camera::screenWidth() const {
  return gameObject().world().screenWidth();
}

int Camera::screenHeight() const {
  return gameObject().world().screenHeight();
}

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  return static_cast<float>(screenWidth()) / static_cast<float>(screenHeight());
}

void Camera::SetAspect(float widthOverHeight) {
  // Zero, negative or NaN would make the projection singular: keep the screen's.
  aspect_ = widthOverHeight > 0 && std::isfinite(widthOverHeight) ? widthOverHeight : 0;
}

void Camera::OnEnable() {
  system_ = &gameObject().world().System<CameraSystem>();
  system_->Add(*this);
}

void Camera::OnDisable() {
  if (system_) system_->Remove(*this);
}

// system_ stays set after OnDisable, so a camera that is disabled and then destroyed can reach
// Remove twice. Remove has to accept a camera that is no longer listed.
void Camera::OnDestroy() {
  if (system_) system_->Remove(*this);
}

Camera* Camera::main(World& world) {
  return world.System<CameraSystem>().main();
}

std::vector<Camera*> Camera::allCameras(World& world) {
  return world.System<CameraSystem>().sorted();
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Rigid inverse of the camera pose (scale ignored), then z flipped for OpenGL.
  Matrix4x4 rigid = Matrix4x4::TRS(t.position(), t.rotation(), {1, 1, 1}).Inverse();
  Matrix4x4 flip = Matrix4x4::TRS({}, Quaternion::identity(), {1, 1, -1});
  // The flip must apply last, in camera space: a point 5 in front goes from z = 5 to z = -5.
  return flip * rigid;
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  float in[4] = {view.x, view.y, view.z, 1};
  float clip[4];
  projectionMatrix().Transform4(in, clip);
  const float distance = -view.z;
  // Behind the camera w is negative; dividing by |w| keeps the side of the screen sane.
  const float w = std::abs(clip[3]) > 1e-6f ? std::abs(clip[3]) : 1e-6f;
  // Maps -1..1 to 0..1: clip x = 2 with w = 4 gives 0.5, then 0.75. With w = -4 the result is
  // still 0.75, where a signed division would mirror it to 0.25.
  return {(clip[0] / w + 1) * 0.5f, (clip[1] / w + 1) * 0.5f, distance};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(screenWidth()), v.y * static_cast<float>(screenHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // At 60 degrees tanHalf is about 0.577, so with aspect 2 the right edge (viewport x = 1) gives x
  // of about 1.155.
  const float x = (viewport.x * 2 - 1) * tanHalf * aspect();
  const float y = (viewport.y * 2 - 1) * tanHalf;
  const Transform& t = transform();
  // Forward component 1, so dir * near lands on the near plane.
  const Vector3 dir = t.rotation() * Vector3{x, y, 1};
  // The origin uses dir at full length and Ray normalizes its own direction, so distances along
  // the ray count from the near plane, not from the camera.
  return Ray(t.position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  // Pixel 400 of an 800-wide screen becomes 0.5. The z of the input is ignored.
  return ViewportPointToRay({screen.x / static_cast<float>(screenWidth()),
                             screen.y / static_cast<float>(screenHeight()), 0});
}

}  // namespace dt
