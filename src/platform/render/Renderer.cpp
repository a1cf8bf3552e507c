/*
 * Describes a renderer's data, replaces its first material and chooses the colour a slot is drawn
 * with.
 */
#include "platform/render/Renderer.h"

namespace dt {

void Renderer::Describe(Meta<Renderer>& m) {
  m.field("materials", &Renderer::materials);
  m.field("overrideColor", &Renderer::overrideColor);
  m.field("color", &Renderer::color);
}

void Renderer::SetSharedMaterial(const Material* m) {
  if (materials.empty())
    materials.push_back(m);
  else
    materials[0] = m;
}

Color Renderer::EffectiveColor(std::size_t slot) const {
  if (overrideColor) return color;
  // A slot past the end or holding null takes the default colour.
  if (slot < materials.size() && materials[slot]) return materials[slot]->color();
  return {};
}

}  // namespace dt
