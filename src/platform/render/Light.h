#pragma once
// A light of the scene, as data for the back end. A directional light is the sun (or the
// moon): it shines along the object's forward axis, casts the shadows, and brings the sky
// and the ambient light of its hour; the first active one wins, and a scene without one
// gets a clear day. Point lights (street lamps, hall lamps) light what is within `range`.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
  static std::vector<std::string> Get() { return {"Directional", "Point"}; }
};

class Light final : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1};
  float intensity = 1;
  float range = 12;  // point lights: metres to where the light fades out
  // Directional lights only: the sky's colour overhead and at the horizon (the fog's too;
  // alpha 0 leaves both to the camera's background colour), and the ambient light from above
  // and from the ground.
  Color skyColor{0.32f, 0.5f, 0.8f};
  Color horizonColor{0, 0, 0, 0};
  Color groundColor{0.32f, 0.3f, 0.27f};
  float ambient = 1;
  // Directional lights only: casts the shadow map over the near part of the view.
  bool shadows = true;

  static void Describe(Meta<Light>& m);
};

}  // namespace dt
