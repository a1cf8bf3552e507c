#pragma once
// A picture that always faces the camera, drawn with the see-through effects and added to
// the light of what lies behind it (a muzzle flash, a spark): its black is clear and it
// never darkens. Shown while its object is active.
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class FlashSprite : public Component {
 public:
  // --- scene data ---
  const Sprite* sprite = nullptr;  // its picture; the sprite's colour tints it
  Color color{1, 1, 1, 1};
  float size = 0.3f;     // metres across
  bool additive = true;  // false: blended over what lies behind, as the particles are

  static void Describe(Meta<FlashSprite>& m);
};

}  // namespace dt
