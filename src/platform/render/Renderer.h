#pragma once
// Base of everything the back end draws for a scene object: a material list, an enabled
// switch (via Component::SetEnabled) and an optional colour that overrides the materials'.
// Holds data only; the OpenGL back end reads it each frame.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class Renderer : public Component {
 public:
  // --- scene data ---
  std::vector<const Material*> materials;
  bool overrideColor = false;
  Color color;  // used instead of the materials' colour when overrideColor is set

  static void Describe(Meta<Renderer>& m);

  // The first material, or nullptr.
  const Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  // Replaces the first material (adds one when the list is empty).
  void SetSharedMaterial(const Material* m);
  // Tints this renderer only, without touching shared materials.
  void SetColor(const Color& c) {
    color = c;
    overrideColor = true;
  }
  void ClearColor() { overrideColor = false; }
  // What the back end draws material slot `slot` with: the override, else the material's
  // colour, else white.
  Color EffectiveColor(std::size_t slot = 0) const;
  // Drawn this frame: enabled on an active object.
  bool visible() const { return isActiveAndEnabled(); }

 protected:
  Renderer() = default;
};

}  // namespace dt
