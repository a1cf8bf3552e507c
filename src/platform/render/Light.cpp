/*
 * Registers all of Light's fields whatever its type, so directional-only settings are described
 * for point lights too.
 */
#include "platform/render/Light.h"

namespace dt {

void Light::Describe(Meta<Light>& m) {
  m.field("type", &Light::type);
  m.field("color", &Light::color);
  m.field("intensity", &Light::intensity);
  m.field("range", &Light::range);
  m.field("skyColor", &Light::skyColor);
  m.field("horizonColor", &Light::horizonColor);
  m.field("groundColor", &Light::groundColor);
  m.field("ambient", &Light::ambient);
  m.field("shadows", &Light::shadows);
}
REGISTER_COMPONENT(Light);

}  // namespace dt
