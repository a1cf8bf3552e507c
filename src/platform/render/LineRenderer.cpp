/*
 * Keeps the points of a line and gives them out in local or world space; both access by index and
 * resizing guard against bad numbers.
 */
#include "platform/render/LineRenderer.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dt {

void LineRenderer::Describe(Meta<LineRenderer>& m) {
  m.inherit<Renderer>();
  m.field("positions", &LineRenderer::positions);
  m.field("useWorldSpace", &LineRenderer::useWorldSpace);
  m.field("loop", &LineRenderer::loop);
  m.field("startWidth", &LineRenderer::startWidth);
  m.field("endWidth", &LineRenderer::endWidth);
  m.field("startColor", &LineRenderer::startColor);
  m.field("endColor", &LineRenderer::endColor);
}
REGISTER_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int n) {
  // A negative count becomes 0; cast directly it would turn into a huge size. Growing keeps the
  // existing points and appends default ones, shrinking drops points from the end.
  positions.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (" +
               std::to_string(positionCount()) + " points) on '" + gameObject().Path() + "'");
    return;
  }
  positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition, a bad index is not logged here.
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<std::size_t>(index)];
}

Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = GetPosition(index);
  // For a local-space line a bad index gives the object's own position, since the default point is
  // transformed as well.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace dt
