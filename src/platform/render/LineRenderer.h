#pragma once
// A polyline of points with a width and colour ramp from start to end (tracers, beams).
#include <vector>

#include "platform/render/Renderer.h"

namespace dt {

class LineRenderer : public Renderer {
 public:
  // --- scene data ---
  std::vector<Vector3> positions;
  bool useWorldSpace = true;  // false: points are in the object's local space
  bool loop = false;          // joins the last point back to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor;
  Color endColor;

  static void Describe(Meta<LineRenderer>& m);

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n);
  // Out-of-range indices log an error and change nothing.
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  // Point `index` in world space, whatever useWorldSpace says.
  Vector3 WorldPosition(int index) const;
  // Width and colour at `t` in [0, 1] along the line.
  float WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t); }
  Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }
};

}  // namespace dt
