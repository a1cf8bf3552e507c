#pragma once
// What a minimap view draws of a component that marks its object on the map: the UI pass
// lists such components as the world's structure changes and asks each one every frame
// whether it shows, and where and how. The markers live above the engine (kits) and
// implement it, so the drawing never needs their headers.
#include "platform/core/Math.h"

namespace dt {

class Transform;

class MinimapMark {
 public:
  struct Look {
    const Transform* at = nullptr;
    Color color{1, 1, 1, 1};
    bool pointer = false;  // beyond the range it stays on the rim as an arrow towards `at`
  };
  // False while the mark is hidden; else fills `look`.
  virtual bool MinimapLook(Look* look) const = 0;

 protected:
  ~MinimapMark() = default;
};

}  // namespace dt
