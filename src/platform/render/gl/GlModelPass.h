#pragma once
// Draws vertex-animated models. Every frame of a model is uploaded once; a draw points
// four sets of vertex inputs at the frames of its pose (two of the clip playing, two of the
// clip a cross-fade is leaving) and the vertex shader blends them, so the processor does no
// per-vertex work as the clips play. Lit by the scene's sun (casting into and shaded by the mesh
// pass's shadow map), hemisphere ambient and fog like the rest of the scene; skins are mipmapped
// textures of their own. Draws are gathered per camera pass into a list reused each frame.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/VertexModel.h"
#include "platform/render/gl/GlMeshPass.h"
#include "platform/render/gl/GlShader.h"

namespace dt {

class GlModelPass : public ShadowCaster {
 public:
  static constexpr int kSkinSize = 256;

  GlModelPass() = default;
  ~GlModelPass() override;
  GlModelPass(const GlModelPass&) = delete;
  GlModelPass& operator=(const GlModelPass&) = delete;

  bool Init(std::string* error);
  void Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
             const SceneLighting& lighting);
  // One model in `pose`; `skin` is a file under data/. `seen`: it is drawn in the view;
  // `casts`: into the shadow map (a model only one of them reaches skips the other, whose
  // vertices a software GL would shade only to clip them).
  void Add(const VertexModel& model, const std::string& skin, const Matrix4x4& world,
           const VertexModel::Pose& pose, const Color& tint, bool seen = true, bool casts = true);
  // Draws the gathered models, shadowed by `shadowMap` (0: none) seen through `shadowMatrix`.
  void End(unsigned shadowMap, const Matrix4x4& shadowMatrix);
  void DrawDepth(const Matrix4x4& shadowMatrix) override;
  int TakeDrawCount() {
    const int n = draws_;
    draws_ = 0;
    return n;
  }

 private:
  struct Gpu {
    unsigned vao = 0, positions = 0, normals = 0, uv = 0, ibo = 0;
    int indexCount = 0;
    std::size_t frameBytes = 0;  // one frame's positions (normals the same)
  };
  struct Draw {
    const Gpu* gpu;
    unsigned texture;
    Matrix4x4 world;
    VertexModel::Pose pose;
    Color tint;
    bool seen, casts;
  };
  const Gpu& Upload(const VertexModel& model);
  // Points the four frames' inputs at a draw's pose and sets its mixes.
  static void Pose(const Draw& d, int blendUniform, int fadeUniform);
  unsigned Skin(const std::string& file);

  GlShader shader_, depth_;
  int uDepthMatrix_ = -1, uDepthModel_ = -1, uDepthBlend_ = -1, uDepthFade_ = -1,
      uShadowMatrix_ = -1, uShadowMap_ = -1, uShadowOn_ = -1;
  int uViewProj_ = -1, uModel_ = -1, uBlend_ = -1, uFade_ = -1, uTint_ = -1, uSunDir_ = -1,
      uSunColor_ = -1, uSkyAmbient_ = -1, uGroundAmbient_ = -1, uFogColor_ = -1, uFog_ = -1,
      uCamera_ = -1, uSkin_ = -1;
  std::unordered_map<const VertexModel*, Gpu> models_;
  std::unordered_map<std::string, unsigned> skins_;
  unsigned white_ = 0;
  std::vector<Draw> list_;
  Matrix4x4 viewProj_;
  Vector3 camera_;
  SceneLighting lighting_;
  int draws_ = 0;
};

}  // namespace dt
