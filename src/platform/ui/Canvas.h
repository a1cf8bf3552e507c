#pragma once
// Root of a UI hierarchy drawn over the screen. Its rectangle is the whole screen in canvas
// units: the screen scaled so the reference resolution fits, blending width and height.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

enum class RenderMode { ScreenSpaceOverlay };

template <>
struct EnumNames<RenderMode> {
  static std::vector<std::string> Get() { return {"ScreenSpaceOverlay"}; }
};

class Canvas final : public Behaviour {
 public:
  int sortingOrder = 0;  // higher draws on top and is hit first
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height

  // Pixels of the screen the canvas covers: its world's (World::screenWidth).
  Vector2 screenSize() const;
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas rectangle's size in canvas units.
  Vector2 size() const;
  // Screen pixels (origin bottom left) to canvas units and back.
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  // Size used for UI objects that sit under no canvas.
  static Vector2 DefaultSize() { return {1280, 720}; }

  static void Describe(Meta<Canvas>& m);
};

}  // namespace dt
