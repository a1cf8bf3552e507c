/*
 * Each Update polls the inventory, Preferences and GameManager, and passes every value through a
 * helper that remembers what was last shown, so texts and images are written only on a change.
 */
#include "player/ArsenalHud.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/weaponselector.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

void ArsenalHud::Describe(dt::Meta<ArsenalHud>& m) {
  m.field("inventory", &ArsenalHud::inventory);
  m.field("grenadeText", &ArsenalHud::grenadeText);
  m.field("autoAimText", &ArsenalHud::autoAimText);
  m.field("headShotText", &ArsenalHud::headShotText);
  m.field("autoAimButton", &ArsenalHud::autoAimButton);
  m.field("headShotButton", &ArsenalHud::headShotButton);
  m.field("onColor", &ArsenalHud::onColor);
  m.field("offColor", &ArsenalHud::offColor);
}

namespace {
// The cache is updated even when `text` is null, so a text attached later stays as it is until the
// value next changes. Going from 3 to 2 with "Grenades " writes "Grenades 2".
void Show(dt::Text* text, int& shown, int value, const char* label) {
  if (value == shown) return;
  shown = value;
  if (text) text->text = label + std::to_string(value);
}

// Only the on/off state is compared, as 0 or 1; changing just the colours does not repaint.
void Tint(dt::Image* image, int& shown, bool on, const dt::Color& onColor,
          const dt::Color& offColor) {
  if (shown == static_cast<int>(on)) return;
  shown = on;
  if (image) image->color = on ? onColor : offColor;
}
}  // namespace

void ArsenalHud::Update() {
  const Preferences& prefs = Preferences::Of(world());
  const GameManager& gm = GameManager::Of(world());
  // Without an inventory the grenade text keeps its last count.
  if (const weaponselector* inv = inventory.get())
    Show(grenadeText.get(), grenades_, inv->grenade, "Grenades ");
  Show(autoAimText.get(), autoAim_, prefs.AutoAim(), "Auto-aim ");
  Show(headShotText.get(), headShot_, prefs.AutoHeadShoot(), "Head shot ");
  Tint(autoAimButton.get(), aimOn_, gm.isAutoAim, onColor, offColor);
  Tint(headShotButton.get(), headOn_, gm.isAutoHeadShoot, onColor, offColor);
}

REGISTER_COMPONENT(ArsenalHud);
