#include "platform/ui/UIColliderSync.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/UIRect.h"

namespace dt {

namespace {
constexpr float kTolerance = 1e-6f;  // squared canvas units
}  // namespace

void UIColliderSync::Awake() {
  box_ = gameObject().GetComponent<BoxCollider>();
  if (!box_) Log::Error("UIColliderSync on '" + gameObject().Path() + "': no BoxCollider to size");
  Sync();
}

void UIColliderSync::Sync() {
  const Rect r = UIRect::CanvasRectOf(gameObject());
  const Vector2 c = r.center();
  const Vector3 at{c.x, c.y, 0};
  // Compared with a tolerance: a derived position carries rounding, and an unneeded move
  // makes physics re-place the body.
  if ((transform().position() - at).sqrMagnitude() > kTolerance) transform().SetPosition(at);
  BoxCollider* box = box_.get();
  if (!box) return;
  // The collider's size is before scale; the Transform's scale (the icon's own growth)
  // applies on top, as it does to the drawn rectangle.
  const Vector3 s = transform().lossyScale();
  const Vector3 size{s.x != 0 ? r.width / s.x : 0, s.y != 0 ? r.height / s.y : 0,
                     s.z != 0 ? depth / s.z : depth};
  if ((box->size - size).sqrMagnitude() > kTolerance) box->size = size;
}

void UIColliderSync::Describe(Meta<UIColliderSync>& m) {
  m.field("depth", &UIColliderSync::depth);
}

REGISTER_COMPONENT(UIColliderSync);

}  // namespace dt
