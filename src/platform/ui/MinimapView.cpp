#include "platform/ui/MinimapView.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace dt {

Transform* MinimapView::Centre() const {
  if (Transform* t = target.get(); t && t->gameObject().activeInHierarchy()) return t;
  Transform* p = player_.get();
  if (p && p->gameObject().activeInHierarchy() && p->gameObject().CompareTag("Player")) return p;
  // Between vehicles and after a death nobody may carry the tag for a while: look again
  // every few frames, not every frame.
  constexpr std::uint64_t kSearchFrames = 10;
  if (searchedAt_ != 0 && Time::frameCount + 1 < searchedAt_ + kSearchFrames) return nullptr;
  searchedAt_ = Time::frameCount + 1;
  GameObject* found = gameObject().world().FindWithTag("Player");
  player_ = found ? &found->transform() : nullptr;
  return player_.get();
}

std::optional<Vector2> MinimapView::MapPoint(const Transform& centre, const Vector3& world) const {
  if (!(range > 0)) return std::nullopt;
  const Vector3 c = centre.position();
  const float dx = world.x - c.x, dz = world.z - c.z;
  Vector2 p{dx, dz};
  if (rotateWithTarget) {
    // Heading about the vertical axis, clockwise from +z seen from above.
    const Vector3 f = centre.forward();
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    if (len > 1e-5f) {
      const float fx = f.x / len, fz = f.z / len;
      p = {dx * fz - dz * fx, dx * fx + dz * fz};
    }
  }
  p = p / range;
  if (std::fabs(p.x) > 1 || std::fabs(p.y) > 1) return std::nullopt;
  return p;
}

void MinimapView::Describe(Meta<MinimapView>& m) {
  m.inherit<Graphic>();
  m.field("target", &MinimapView::target);
  m.field("range", &MinimapView::range);
  m.field("rotateWithTarget", &MinimapView::rotateWithTarget);
  m.field("markerSize", &MinimapView::markerSize);
  m.field("targetColor", &MinimapView::targetColor);
}

REGISTER_COMPONENT(MinimapView);

}  // namespace dt
