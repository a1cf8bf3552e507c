#include "platform/ui/MinimapView.h"

#include <algorithm>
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
  if (searchedAt_ != 0 && worldTime().frameCount + 1 < searchedAt_ + kSearchFrames) return nullptr;
  searchedAt_ = worldTime().frameCount + 1;
  GameObject* found = gameObject().world().FindWithTag("Player");
  player_ = found ? &found->transform() : nullptr;
  return player_.get();
}

namespace {
// The offset of `world` from `centre` in map units (the range is 1), before the edge test.
Vector2 Offset(const Transform& centre, const Vector3& world, float range, bool rotate) {
  const Vector3 c = centre.position();
  const float dx = world.x - c.x, dz = world.z - c.z;
  Vector2 p{dx, dz};
  if (rotate) {
    // Heading about the vertical axis, clockwise from +z seen from above.
    const Vector3 f = centre.forward();
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    if (len > 1e-5f) {
      const float fx = f.x / len, fz = f.z / len;
      p = {dx * fz - dz * fx, dx * fx + dz * fz};
    }
  }
  return p / range;
}
}  // namespace

std::optional<MinimapView::Blip> MinimapView::Place(const Transform& centre, const Vector3& world,
                                                    bool pointer) const {
  if (!(range > 0)) return std::nullopt;
  const Vector2 p = Offset(centre, world, range, rotateWithTarget);
  const float reach = std::max(std::fabs(p.x), std::fabs(p.y));
  if (reach <= 1) return Blip{p, false, std::atan2(p.y, p.x)};
  if (!pointer) return std::nullopt;
  // Scaled back onto the square's rim along the same bearing.
  return Blip{p / reach, true, std::atan2(p.y, p.x)};
}

std::optional<Vector2> MinimapView::MapPoint(const Transform& centre, const Vector3& world) const {
  const std::optional<Blip> b = Place(centre, world, false);
  if (!b) return std::nullopt;
  return b->point;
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
