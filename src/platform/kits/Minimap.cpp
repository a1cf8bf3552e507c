/*
 * Places its own transform after the target's x and z at the fixed height. With no target set it
 * leaves the last pose alone, so the view simply stays where it was.
 */
#include "platform/kits/Minimap.h"

#include "platform/core/Transform.h"

namespace dt {

void Minimap::Describe(Meta<Minimap>& m) {
  m.field("target", &Minimap::target);
  m.field("height", &Minimap::height);
  m.field("rotateWithTarget", &Minimap::rotateWithTarget);
}

void Minimap::LateUpdate() {
  Transform* t = target.get();
  if (!t) return;
  const Vector3 p = t->position();
  transform().SetPosition({p.x, height, p.z});
  // Only the yaw is taken, so a target that pitches or rolls does not tilt the view.
  const float yaw = rotateWithTarget ? t->eulerAngles().y : 0.0f;
  // Looking straight down, north (or the target's heading) up.
  transform().SetRotation(Quaternion::Euler(90, yaw, 0));
}

}  // namespace dt

using dt::Minimap;
REGISTER_COMPONENT(Minimap);
