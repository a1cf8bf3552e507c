/*
 * Records an object's recent positions once per LateUpdate as timestamped points in a ring buffer.
 * Expired points are dropped from the old end before a new one is added, and a changed capacity
 * empties the ring.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace dt {

void TrailRenderer::Describe(Meta<TrailRenderer>& m) {
  m.inherit<Renderer>();
  m.field("time", &TrailRenderer::time);
  m.field("minVertexDistance", &TrailRenderer::minVertexDistance);
  m.field("startWidth", &TrailRenderer::startWidth);
  m.field("endWidth", &TrailRenderer::endWidth);
  m.field("startColor", &TrailRenderer::startColor);
  m.field("endColor", &TrailRenderer::endColor);
  m.field("emitting", &TrailRenderer::emitting);
  m.field("maxPoints", &TrailRenderer::maxPoints);
}
REGISTER_COMPONENT(TrailRenderer);

float TrailRenderer::GetAge(int i) const {
  return worldTime().time - At(i).born;
}

void TrailRenderer::LateUpdate() {
  const std::size_t cap = maxPoints > 1 ? static_cast<std::size_t>(maxPoints) : 2;
  if (points_.size() != cap) {  // first frame, or the capacity changed
    points_.assign(cap, {});
    head_ = count_ = 0;
  }
  const int n = static_cast<int>(cap);
  // Points are stored in order of birth, so the first one young enough ends the search.
  while (count_ > 0 && worldTime().time - At(0).born > time) {
    head_ = (head_ + 1) % n;
    --count_;
  }
  if (!emitting) return;
  const Vector3 here = transform().position();
  // Distances are compared squared, avoiding a root. An empty ring skips the test, so a resting
  // object still gets a first point.
  if (count_ > 0 &&
      (here - At(count_ - 1).position).sqrMagnitude() < minVertexDistance * minVertexDistance)
    return;
  if (count_ == n) {  // full: the oldest point gives way
    head_ = (head_ + 1) % n;
    --count_;
  }
  points_[static_cast<std::size_t>((head_ + count_) % n)] = {here, worldTime().time};
  ++count_;
}

}  // namespace dt
