#pragma once
// What the renderer draws of a touch screen's on-screen controls: the device that owns
// them (the window's input) lays them out, the renderer only reads them.
#include <span>

#include "platform/core/Math.h"

namespace dt {

// Where the on-screen stick is, in screen pixels (origin bottom left), for drawing.
struct TouchStickView {
  bool visible = false;
  Vector2 centre;
  Vector2 knob;
  float radius = 0;
};

// One on-screen button, in screen pixels (origin bottom left), for drawing.
struct TouchButtonView {
  const char* label = "";
  Vector2 centre;
  float radius = 0;
  bool held = false;
};

class TouchControls {
 public:
  virtual const TouchStickView& stick() const = 0;
  // The on-screen buttons as laid out for the last poll; empty while they are hidden.
  virtual std::span<const TouchButtonView> touchButtons() const = 0;

 protected:
  ~TouchControls() = default;
};

}  // namespace dt
