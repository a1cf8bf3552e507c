#pragma once
// A view into the world: perspective projection from the object's pose (looking down its
// +z), with viewport and screen conversions. Pure math, so headless runs aim and project
// exactly as windowed ones; the OpenGL back end draws every enabled camera by `depth`.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Ray.h"

namespace dt {

class CameraSystem;

class Camera : public Behaviour {
 public:
  // --- scene data ---
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // lower draws first
  Color backgroundColor{0.45f, 0.6f, 0.8f, 1};
  bool clearColor = true;  // false: draws over the cameras before it (depth clear only)
  int cullingMask = -1;    // layers this camera draws

  static void Describe(Meta<Camera>& m);

  // The output size in pixels: its world's (World::SetScreenSize).
  int screenWidth() const;
  int screenHeight() const;
  // Width over height: the screen's, unless SetAspect fixed it (until ResetAspect).
  float aspect() const;
  void SetAspect(float widthOverHeight);
  void ResetAspect() { aspect_ = 0; }

  // The first enabled camera tagged "MainCamera" in `world`, or nullptr.
  static Camera* main(World& world);
  // Enabled cameras of `world`, sorted by depth.
  static std::vector<Camera*> allCameras(World& world);

  // World to view space of OpenGL (right-handed, looking down -z) and its projection.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // (x, y) in 0..1 from the bottom left of the view, z = distance in front of the camera
  // along its forward axis (negative behind it).
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // As above in pixels of the screen size.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The ray through a viewport point (0..1) or a screen point (pixels), starting on the
  // near clip plane.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float aspect_ = 0;  // 0: follow the screen
  CameraSystem* system_ = nullptr;
};

}  // namespace dt
