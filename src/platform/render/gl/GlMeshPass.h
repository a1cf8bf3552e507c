#pragma once
// Draws primitive meshes lit by a sun with a shadow map, hemisphere ambient light and a few
// point lights, textured from the material table (coordinates box-mapped in metres from
// each object's scale), under a gradient sky, with distance fog, tone mapping and
// gamma-correct output. Instances are gathered per shape during a camera's pass, those
// outside both the view and the shadow map's reach thrown out, and drawn with one
// instanced call per shape, nearest first (and once more per shape into the shadow map);
// the sky fills what is left, and see-through instances are drawn after, back to front.
// Buffers grow to the largest scene seen and are reused.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/gl/GlMaterialTable.h"
#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/PrimitiveMesh.h"

namespace dt {

inline constexpr int kMaxPointLights = 8;

struct PointLightData {
  Vector3 position;
  Color color;  // times its intensity
  float range = 10;
};

struct SceneLighting {
  Vector3 lightDirection{0.35f, -0.8f, 0.45f};  // the way the sunlight travels
  Color lightColor{2.4f, 2.25f, 2.0f};          // linear, times its intensity
  Color skyAmbient{0.42f, 0.5f, 0.62f};         // linear light from above
  Color groundAmbient{0.2f, 0.19f, 0.17f};      // linear light from below
  Color skyColor{0.32f, 0.5f, 0.8f};            // shown overhead (display colour)
  Color fogColor{0.6f, 0.7f, 0.8f};             // the horizon and the fog (display colour)
  float fogStart = 60;
  float fogEnd = 400;   // fog off when not beyond fogStart
  bool shadows = true;  // see Light::shadows
  bool sky = true;
  std::array<PointLightData, kMaxPointLights> points{};
  int pointCount = 0;
};

// Something else drawn into the shadow map, after the meshes (see GlModelPass).
class ShadowCaster {
 public:
  virtual ~ShadowCaster() = default;
  // Draws depth only, with the light's matrix, into the bound map.
  virtual void DrawDepth(const Matrix4x4& shadowMatrix) = 0;
};

class GlMeshPass {
 public:
  static constexpr int kShadowSize = 1024;
  // The shadow map covers the view out to this many metres, and casters this far (along
  // the light) on either side of that part of the view.
  static constexpr float kShadowDistance = 45;
  static constexpr float kShadowDepth = 300;
  // The map's centre moves in steps of this many texels, so the map of what stands still
  // lasts while the view moves within a step.
  static constexpr int kShadowSnapTexels = 32;

  // The sphere round the view's first kShadowDistance metres that the map is fitted to,
  // from the camera's inverse view-projection, its place and its forward axis.
  struct ShadowFit {
    Vector3 centre;
    float radius = 1;
  };
  static ShadowFit FitShadow(const Matrix4x4& inverseViewProj, const Vector3& eye,
                             const Vector3& forward);

  GlMeshPass() = default;
  ~GlMeshPass();
  GlMeshPass(const GlMeshPass&) = delete;
  GlMeshPass& operator=(const GlMeshPass&) = delete;

  bool Init(std::string* error);
  void Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition, const Vector3& cameraForward,
             const SceneLighting& lighting, int width, int height);
  // `still`: the shape stood where it is in the frame before, so its shadow may come from
  // the map of what stands still (drawn again only when that changes or the map moves).
  void Add(PrimitiveShape shape, const Matrix4x4& model, const Color& color,
           const MaterialLook& look, bool still = false);
  // The framebuffer the frame is drawn into (0: the window's own).
  void SetTarget(unsigned framebuffer) { targetFbo_ = framebuffer; }
  // Draws the sky, then everything added since Begin, shadowed; `caster` (may be null) adds
  // its shapes to the shadow map.
  void End(unsigned textureArray, ShadowCaster* caster = nullptr);
  // The map and light matrix the last End shaded with; texture 0 when shadows were off.
  unsigned shadowTexture() const { return shadowUsed_; }
  const Matrix4x4& shadowMatrixUsed() const { return shadowMatrixUsed_; }
  // The sun's light space this camera's pass shadows with (set by Begin).
  const Matrix4x4& shadowMatrix() const { return shadowMatrix_; }
  // Shapes added since Begin that the view or the shadow map reach (the rest are culled).
  int kept() const { return kept_; }
  // How many times the map of what stands still was drawn (it is reused in between).
  int stillShadowDraws() const { return stillDraws_; }
  int TakeDrawCount() {
    int n = draws_;
    draws_ = 0;
    return n;
  }

 private:
  struct Instance {
    float model[16];
    float color[4];
    float layers[4];
    float tiling[4];
  };
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::vector<Instance> opaque;                        // in view
    std::vector<Instance> casters;                       // in the shadow map's reach, moving
    std::vector<Instance> stillCasters;                  // in reach, standing still
    std::vector<Instance> stillDrawn;                    // the still casters the still map holds
    std::vector<std::pair<float, std::uint32_t>> order;  // opaque by distance, index
  };
  struct Clear {
    Instance instance;
    PrimitiveShape shape;
    float depth;
  };
  void Upload(Mesh& mesh, const Instance* data, std::size_t count);
  void Draw(Mesh& mesh, const Instance* data, std::size_t count);
  // Draws this frame's shadow map; returns the map to shade the frame with.
  int DrawShadows(ShadowCaster* caster);
  void DrawSky();

  GlShader shader_, depth_, sky_;
  int uViewProj_ = -1, uShadowMatrix_ = -1, uSunDir_ = -1, uSunColor_ = -1, uSkyAmbient_ = -1,
      uGroundAmbient_ = -1, uFogColor_ = -1, uFog_ = -1, uCamera_ = -1, uShadowOn_ = -1,
      uTextures_ = -1, uShadowMap_ = -1, uLightCount_ = -1, uLightPos_ = -1, uLightColor_ = -1;
  int uDepthMatrix_ = -1;
  int uSkyInverse_ = -1, uSkyCamera_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1, uSkySun_ = -1,
      uSkySunColor_ = -1;
  std::array<Mesh, kPrimitiveShapeCount> meshes_{};
  std::vector<Clear> clear_;
  std::vector<Instance> sorted_;  // a shape's opaque instances, nearest first
  Frustum view_, shadowBox_;
  int kept_ = 0;
  unsigned instanceVbo_ = 0, skyVao_ = 0;
  // Shadow maps are drawn in turn round a ring, and each frame is shaded with the map the
  // frame before drew (with that map's matrix). A software GL then never waits for a frame
  // still reading a map before drawing into it, nor for a map just drawn before shading.
  static constexpr int kShadowRing = 3;
  // After the ring: the map of the casters that stand still, copied into each ring map
  // before the moving ones are drawn over it.
  static constexpr int kStillMap = kShadowRing;
  std::array<unsigned, kShadowRing + 1> shadowFbo_{}, shadowMap_{};
  bool stillValid_ = false, canCopy_ = false;
  Matrix4x4 stillMatrix_;
  int stillDraws_ = 0;
  bool StillMapCurrent() const;
  void DrawStillMap();
  std::array<Matrix4x4, kShadowRing> shadowMatrices_{};
  unsigned shadowUsed_ = 0;
  Matrix4x4 shadowMatrixUsed_;
  int shadowNext_ = 0;      // the map drawn next
  int shadowReady_ = -1;    // the map last drawn, or -1 when none is current
  unsigned targetFbo_ = 0;  // where the frame itself is drawn
  std::size_t instanceCapacity_ = 0;
  Vector3 camera_;
  Matrix4x4 viewProj_, shadowMatrix_;
  SceneLighting lighting_;
  int width_ = 1, height_ = 1;
  int draws_ = 0;
};

}  // namespace dt
