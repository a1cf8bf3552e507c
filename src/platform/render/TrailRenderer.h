#pragma once
// Leaves a fading ribbon of the object's past positions: a point every `minVertexDistance`
// of travel, each living `time` seconds. Points sit in a fixed ring, so no frame allocates.
#include <vector>

#include "platform/render/Renderer.h"

namespace dt {

class TrailRenderer : public Renderer {
 public:
  // --- scene data ---
  float time = 1;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float startWidth = 0.1f;  // at the object
  float endWidth = 0;       // at the oldest point
  Color startColor;
  Color endColor{1, 1, 1, 0};
  bool emitting = true;
  int maxPoints = 64;

  static void Describe(Meta<TrailRenderer>& m);

  void Clear() { count_ = 0; }
  int positionCount() const { return count_; }
  // Point `i` in world space, oldest first.
  Vector3 GetPosition(int i) const { return At(i).position; }
  // Seconds since point `i` was laid.
  float GetAge(int i) const;

  void OnEnable() override { Clear(); }
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    float born;
  };
  const Point& At(int i) const {
    return points_[static_cast<std::size_t>((head_ + i) % static_cast<int>(points_.size()))];
  }
  std::vector<Point> points_;
  int head_ = 0;  // oldest point
  int count_ = 0;
};

}  // namespace dt
