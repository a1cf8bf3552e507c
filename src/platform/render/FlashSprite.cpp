/*
 * Binds the sprite's scene-data fields to their names and registers it as a component.
 */
#include "platform/render/FlashSprite.h"

namespace dt {

void FlashSprite::Describe(Meta<FlashSprite>& m) {
  m.field("sprite", &FlashSprite::sprite);
  m.field("color", &FlashSprite::color);
  m.field("size", &FlashSprite::size);
  m.field("additive", &FlashSprite::additive);
}

REGISTER_COMPONENT(FlashSprite);

}  // namespace dt
