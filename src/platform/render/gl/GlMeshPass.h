#pragma once
// Draws primitive meshes with flat diffuse lighting and distance fog. Instances are
// gathered per shape during a camera's pass and drawn with one instanced call per shape;
// see-through instances are drawn after, back to front. Buffers grow to the largest scene
// seen and are reused.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/PrimitiveMesh.h"

namespace dt {

struct SceneLighting {
  Vector3 lightDirection{0.35f, -0.8f, 0.45f};  // the way the sunlight travels
  Color lightColor{0.85f, 0.82f, 0.75f};
  Color ambient{0.38f, 0.40f, 0.45f};
  Color fogColor{0.6f, 0.7f, 0.8f};
  float fogStart = 60;
  float fogEnd = 400;  // fog off when not beyond fogStart
};

class GlMeshPass {
 public:
  GlMeshPass() = default;
  ~GlMeshPass();
  GlMeshPass(const GlMeshPass&) = delete;
  GlMeshPass& operator=(const GlMeshPass&) = delete;

  bool Init(std::string* error);
  void Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
             const SceneLighting& lighting);
  void Add(PrimitiveShape shape, const Matrix4x4& model, const Color& color);
  // Draws everything added since Begin.
  void End();
  int TakeDrawCount() {
    int n = draws_;
    draws_ = 0;
    return n;
  }

 private:
  struct Instance {
    float model[16];
    float color[4];
  };
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::vector<Instance> opaque;
  };
  struct Clear {
    Instance instance;
    PrimitiveShape shape;
    float depth;
  };
  void Draw(Mesh& mesh, const Instance* data, std::size_t count);

  GlShader shader_;
  int uViewProj_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uFogColor_ = -1,
      uFog_ = -1, uCamera_ = -1;
  std::array<Mesh, kPrimitiveShapeCount> meshes_{};
  std::vector<Clear> clear_;
  unsigned instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  Vector3 camera_;
  int draws_ = 0;
};

}  // namespace dt
