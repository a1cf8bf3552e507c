#pragma once
// Draws vertex-animated models. Every frame of a model is uploaded once; a draw points
// four sets of vertex inputs at the frames of its pose (two of the clip playing, two of the
// clip a cross-fade is leaving) and the vertex shader blends them, so the processor does no
// per-vertex work as the clips play. Lit by the scene's sun (casting into and shaded by the mesh
// pass's shadow map), hemisphere ambient and fog like the rest of the scene; skins are mipmapped
// textures of their own. Draws are gathered per camera pass into a list reused each frame.
// A model drawn small uses a coarser triangle list (see ModelLod) whose error stays under
// about a pixel of the view or a texel of the shadow map, and only its front faces are
// drawn.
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
  // The coarser levels' cell sizes, as shares of a model's largest extent.
  static constexpr float kLodShares[] = {1.0f / 40, 1.0f / 20, 1.0f / 10, 1.0f / 5};
  // The most a coarser level may move a vertex on the screen, in pixels, and in the shadow
  // map, in texels.
  static constexpr float kLodPixels = 1.0f;
  static constexpr float kLodTexels = 1.5f;

  GlModelPass() = default;
  ~GlModelPass() override;
  GlModelPass(const GlModelPass&) = delete;
  GlModelPass& operator=(const GlModelPass&) = delete;

  bool Init(std::string* error);
  // `pixelScale`: pixels a metre spans one metre in front of the camera.
  void Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
             const SceneLighting& lighting, float pixelScale);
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
  // Triangles drawn in the view (not into the shadow map) since the last call.
  int TakeTriangleCount() {
    const int n = triangles_;
    triangles_ = 0;
    return n;
  }

 private:
  // A triangle list in the model's index buffer: the whole model first, then its coarser
  // levels, coarsest last.
  struct Level {
    int first = 0, count = 0;  // indices
    float cell = 0;            // see ModelLod
  };
  struct Gpu {
    unsigned vao = 0, positions = 0, normals = 0, uv = 0, ibo = 0;
    std::vector<Level> levels;
    float radius = 0;            // half the model's largest extent
    std::size_t frameBytes = 0;  // one frame's positions (normals the same)
  };
  struct Draw {
    const Gpu* gpu;
    unsigned texture;
    Matrix4x4 world;
    VertexModel::Pose pose;
    Color tint;
    float scale;    // the world matrix's largest axis
    int level;      // for the view
    bool mirrored;  // the world matrix turns faces inside out
    bool seen, casts;
  };
  // The coarsest level whose cell, times `scale`, stays within `reach`.
  static int Coarsest(const Gpu& g, float scale, float reach);
  static void DrawLevel(const Gpu& g, int level);
  const Gpu& Upload(const VertexModel& model);
  // Points the frames' inputs at a draw's pose (the fade's two only when `fading`) and sets
  // its mixes.
  static void Pose(const Draw& d, bool fading, int blendUniform, int fadeUniform);
  unsigned Skin(const std::string& file);

  // Each pass has two programs: [0] blends one clip's two frames, [1] also mixes in the two
  // of a clip a cross-fade is leaving, whose four more vertex inputs a software GL would
  // otherwise fetch for every vertex of every model.
  struct LitProgram {
    GlShader shader;
    int uViewProj = -1, uModel = -1, uBlend = -1, uFade = -1, uTint = -1, uSunDir = -1,
        uSunColor = -1, uSkyAmbient = -1, uGroundAmbient = -1, uFogColor = -1, uFog = -1,
        uCamera = -1, uSkin = -1, uShadowMap = -1, uShadowOn = -1, uShadowMatrix = -1;
  };
  struct DepthProgram {
    GlShader shader;
    int uMatrix = -1, uModel = -1, uBlend = -1, uFade = -1;
  };
  static bool Fading(const Draw& d) { return d.pose.fade > 0; }
  void UseLit(const LitProgram& p, unsigned shadowMap, const Matrix4x4& shadowMatrix);

  LitProgram lit_[2];
  DepthProgram depth_[2];
  std::unordered_map<const VertexModel*, Gpu> models_;
  std::unordered_map<std::string, unsigned> skins_;
  unsigned white_ = 0;
  std::vector<Draw> list_;
  Matrix4x4 viewProj_;
  Vector3 camera_;
  float pixelScale_ = 1;
  SceneLighting lighting_;
  int draws_ = 0, triangles_ = 0;
};

}  // namespace dt
