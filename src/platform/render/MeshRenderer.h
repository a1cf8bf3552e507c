#pragma once
// Draws one primitive shape with the object's transform (the scale sizes it).
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace dt {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

template <>
struct EnumNames<PrimitiveShape> {
  static std::vector<std::string> Get() {
    return {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  }
};

class MeshRenderer : public Renderer {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vector3 center;         // offset of the shape in the object's local space
  Vector3 size{1, 1, 1};  // local size before the transform's scale

  static void Describe(Meta<MeshRenderer>& m);

  // Unit primitive to world: the transform, then `center` and `size` in local space.
  Matrix4x4 ModelMatrix() const;
};

}  // namespace dt
