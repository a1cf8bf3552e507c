#pragma once
// The car package's camera rig: follows its target car from one of its views (a chase
// view, a far chase view, a bonnet view), easing towards the view's place, and pulls in
// along a sphere cast so it is never inside a wall. Sits on the camera's object.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class CarCamera : public Behaviour {
 public:
  // --- scene data ---
  Ref<Transform> target;  // the car; empty: the camera stays where it is
  // Per view, in the car's space: where the camera sits, and the point it looks at.
  std::vector<Vector3> viewOffsets{{0, 2.3f, -6.5f}, {0, 3.6f, -11}, {0, 1.25f, 0.9f}};
  std::vector<Vector3> viewLookAt{{0, 1.1f, 2}, {0, 1.2f, 3}, {0, 1.2f, 12}};
  // Per view: how fast it eases after the car (per second); 0 rides rigidly with it.
  std::vector<float> viewSmoothing{6, 4, 0};
  float collisionRadius = 0.35f;
  // The sphere cast starts this high above the car's origin, clear of its roof.
  float pivotHeight = 1.7f;
  int collisionMask = -1;

  static void Describe(Meta<CarCamera>& m);

  int viewCount() const { return static_cast<int>(viewOffsets.size()); }
  int view() const { return view_; }
  // Selects view `v` (out of range: the first) and jumps there at the next step.
  void SetView(int v);
  // Jumps to the current view's place now (a new target, a cut).
  void Snap();
  void SetTarget(Transform* t) {
    target = t;
    snap_ = true;
  }

  void OnEnable() override { snap_ = true; }
  void LateUpdate() override;

 private:
  // Where the view wants the camera, and the point it looks at.
  Vector3 Desired(const Transform& car, Vector3* look) const;
  // `place`, or the nearest point in front of whatever stands between it and the car.
  Vector3 PullIn(const Transform& car, const Vector3& place) const;
  int view_ = 0;
  bool snap_ = true;
};

}  // namespace dt
