/*
 * Keeps a marker's icon and sign objects in step with its flags. Show, Hide, enabling and
 * disabling pass through ApplyIcon, which also updates the sign, while MinimapLook reports the
 * look only as long as the marker is shown.
 */
#include "platform/kits/MinimapMarker.h"

#include "platform/core/World.h"

namespace dt {

void MinimapMarker::Describe(Meta<MinimapMarker>& m) {
  m.field("icon", &MinimapMarker::icon);
  m.field("color", &MinimapMarker::color);
  m.field("visible", &MinimapMarker::visible);
  m.field("pointer", &MinimapMarker::pointer);
  m.field("sign", &MinimapMarker::sign);
  m.method("Show", &MinimapMarker::Show);
  m.method("Hide", &MinimapMarker::Hide);
}

void MinimapMarker::Show() {
  if (removed_) return;
  visible = true;
  ApplyIcon(isActiveAndEnabled());
}

void MinimapMarker::Hide() {
  visible = false;
  ApplyIcon(false);
}

void MinimapMarker::SetPointer(bool on) {
  pointer = on;
  ApplySign(shown());
}

void MinimapMarker::DestroyMarker() {
  if (removed_) return;
  Hide();
  // The component outlives this call until the end of the frame; the flag keeps Show and OnEnable
  // from bringing the icon back.
  removed_ = true;
  gameObject().world().Destroy(this);
}

bool MinimapMarker::MinimapLook(Look* look) const {
  if (!shown()) return false;
  look->at = &transform();
  look->color = color;
  look->pointer = pointer;
  return true;
}

void MinimapMarker::OnEnable() {
  ApplyIcon(visible && !removed_);
}
void MinimapMarker::OnDisable() {
  ApplyIcon(false);
}

void MinimapMarker::ApplyIcon(bool on) {
  if (GameObject* i = icon.get())
    if (i != &gameObject()) i->SetActive(on);
  ApplySign(on);
}

void MinimapMarker::ApplySign(bool on) {
  if (GameObject* s = sign.get())
    if (s != &gameObject()) s->SetActive(on && pointer);
}

}  // namespace dt

using dt::MinimapMarker;
REGISTER_COMPONENT(MinimapMarker);
