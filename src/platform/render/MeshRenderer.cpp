/*
 * Describes a primitive's settings and builds the matrix that places it in the world.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace dt {

void MeshRenderer::Describe(Meta<MeshRenderer>& m) {
  m.inherit<Renderer>();
  m.field("shape", &MeshRenderer::shape);
  m.field("center", &MeshRenderer::center);
  m.field("size", &MeshRenderer::size);
}
REGISTER_COMPONENT(MeshRenderer);

Matrix4x4 MeshRenderer::ModelMatrix() const {
  // The size acts first, then the centre, then the transform: with size 2 and centre 1, a local x
  // of 0.5 becomes 2 before the transform.
  return transform().localToWorldMatrix() * Matrix4x4::TRS(center, Quaternion::identity(), size);
}

}  // namespace dt
