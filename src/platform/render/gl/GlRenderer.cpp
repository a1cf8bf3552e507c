/*
 * Draws a world with OpenGL, one frame per Render call. Component lists are rebuilt when the
 * world's structure version changes, while mesh matrices are read afresh each frame and compared
 * with the last ones to tell which meshes stood still. Each camera then draws its opaque meshes
 * and models, sharing one shadow map, followed by blended quads for particles, lines, trails and
 * flashes. The scene may go to the window directly, through a multisampled framebuffer or through
 * the post pass, and that choice decides whether the interface is drawn before or after the copy.
 * Init must succeed before Render draws anything, and the GL calls need a current context
 * throughout.
 */
#include "platform/render/gl/GlRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/ComponentKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FlashSprite.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TouchControls.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/FontFinder.h"
#include "platform/render/gl/GlMaterialTable.h"
#include "platform/render/gl/GlMeshPass.h"
#include "platform/render/gl/GlModelPass.h"
#include "platform/render/gl/GlPostPass.h"
#include "platform/render/gl/GlQuadBatch.h"
#include "platform/render/gl/GlUiPass.h"
#include "platform/render/gl/Screenshot.h"

namespace dt {

namespace {
// Fog reaches full strength this far into the camera's range, so the far plane never
// shows as a hard edge.
constexpr float kFogStartFraction = 0.12f;
constexpr float kFogEndFraction = 0.9f;
// Caps the fog end for cameras with a long range: a far plane of 1000 would give 900 and is held
// at 450, with the start then at 60.
constexpr float kMaxFogEnd = 450;
// How far past a body's own box the models it carries may reach, as a share of the box's
// largest half extent.
constexpr float kCarryReach = 0.5f;

// Each layer is one bit of the mask, so layer 3 is seen when the bit worth 8 is set.
bool InMask(const Camera& cam, const GameObject& go) {
  return (cam.cullingMask & (1 << go.layer())) != 0;
}

// The kinds of GlRenderer::Impl::kinds, in its order.
enum DrawnKind { kNoKind, kMesh, kModel, kParticles, kLine, kTrail, kLight, kFlash };

// Undoes display gamma with a plain 2.2 power, then applies the intensity, so that doubling the
// intensity doubles the light. A channel of 0.5 becomes about 0.218, or 0.435 at scale 2. Alpha is
// dropped and returned as 1.
Color Linear(const Color& c, float scale) {
  return {std::pow(c.r, 2.2f) * scale, std::pow(c.g, 2.2f) * scale, std::pow(c.b, 2.2f) * scale, 1};
}
}  // namespace

// All GL objects and per-frame lists live here, so that Shutdown can drop them together by
// replacing the whole struct.
struct GlRenderer::Impl {
  GlMeshPass meshes;
  GlModelPass models;
  GlMaterialTable materials;
  GlQuadBatch quads;
  GlUiPass ui;
  GlPostPass post;
  bool smoothing = false;
  bool ready = false;
  int width = 1, height = 1;
  float scale = 1;
  // The scene's size in pixels: the window's, or less under a render scale below 1.
  int SceneWidth() const { return std::max(1, static_cast<int>(std::lround(width * scale))); }
  // Rounded to the nearest pixel and never below 1, since a framebuffer cannot have an empty side:
  // 1366 x 768 at scale 0.75 gives 1025 x 576.
  int SceneHeight() const { return std::max(1, static_cast<int>(std::lround(height * scale))); }
  // Compares the rounded sizes, not the scale itself. At 1920 x 1080 a scale of 0.9999 rounds back
  // to the full size and counts as unscaled, which spares a needless copy.
  bool Scaled() const { return SceneWidth() != width || SceneHeight() != height; }
  // The multisampled frame, resolved into the window's framebuffer at the end.
  int samples = 0;
  unsigned msFbo = 0, msColor = 0, msDepth = 0;
  int msWidth = 0, msHeight = 0;

  // Zeroing the names and the size makes the next Target() call build afresh. With nothing
  // allocated it does nothing.
  void ReleaseMultisample() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    msWidth = msHeight = 0;
  }
  // The framebuffer this frame's scene is drawn into: the smaller scene's texture under a
  // render scale, the multisampled one at the window's size (made again when that
  // changes), the edge smoothing's texture, or 0.
  unsigned Target() {
    // A render scale takes precedence over multisampling: while the scene is scaled, the sample
    // count is kept but not used.
    if (Scaled()) return post.Target(SceneWidth(), SceneHeight());
    if (samples <= 1) return smoothing ? post.Target(width, height) : 0;
    if (msFbo && msWidth == width && msHeight == height) return msFbo;
    ReleaseMultisample();
    glGenRenderbuffers(1, &msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    // Colour and depth must have the same sample count and size, or the framebuffer is not
    // complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glGetError hands out one recorded error per call, so the loop empties the record. Otherwise
    // a refused allocation above would show up at some later, unrelated check.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Setting samples to 0 keeps the failed build and its log line from repeating every frame.
    // This frame is drawn straight into the window; the next call takes the single-sample branch,
    // which also honours edge smoothing.
    if (!complete) {
      Log::Error("antialiasing: no " + std::to_string(samples) +
                 "-sample framebuffer on this GL; drawing without");
      ReleaseMultisample();
      samples = 0;
      return 0;
    }
    msWidth = width;
    msHeight = height;
    return msFbo;
  }
  SceneLighting lighting;
  // Each model's box over all its frames (centre, half extents), found the first time it
  // is drawn: a model out of the view and the shadow map's reach is not posed at all.
  struct ModelBox {
    Vector3 centre, half;
  };
  // Keyed by the model's address and kept as long as this Impl, so a box holds good only while
  // that address carries the same frames.
  std::unordered_map<const VertexModel*, ModelBox> modelBoxes;
  const ModelBox& BoxOf(const VertexModel& model) {
    // The entry is made before measuring, so a model without frames or vertices keeps the default
    // box and is not grown by the carry margin. The returned reference stays valid as the map
    // grows, because unordered_map does not move its elements.
    auto [it, added] = modelBoxes.try_emplace(&model);
    if (added && model.frameCount() > 0 && model.vertexCount() > 0) {
      Vector3 lo, hi;
      model.Bounds(0, &lo, &hi);
      // Widens the first frame's box by every other frame, so the result covers any pose blended
      // between frames and does not depend on the clip playing.
      for (int f = 1; f < model.frameCount(); ++f) {
        Vector3 a, b;
        model.Bounds(f, &a, &b);
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
      }
      // Carried models (a gun in the hand) reach out past the body a little.
      const Vector3 half = (hi - lo) * 0.5f;
      // The margin comes from the largest half extent and is added on all three axes. Half extents
      // of 0.4, 0.9 and 0.3 give a margin of 0.45 and grow to 0.85, 1.35 and 0.75.
      const float reach = std::max({half.x, half.y, half.z}) * kCarryReach;
      it->second = {(lo + hi) * 0.5f, half + Vector3{reach, reach, reach}};
    }
    return it->second;
  }
  // Gathered once per frame, drawn per camera.
  std::vector<const MeshRenderer*> meshList;
  // Each listed mesh's matrix this frame, and whether it stood so the frame before (the
  // same renderer at the same place in the list, with the same matrix).
  std::vector<Matrix4x4> meshMatrices;
  std::vector<std::uint8_t> meshStill;
  std::vector<const MeshRenderer*> lastMeshList;
  std::vector<Matrix4x4> lastMeshMatrices;
  // Swapping keeps both sets of storage in use without copying. Afterwards meshList and
  // meshMatrices hold contents from two frames back, so Gather must refill the list and
  // MatricesAndStillness the matrices before either is read.
  void KeepLastFrame() {
    std::swap(lastMeshList, meshList);
    std::swap(lastMeshMatrices, meshMatrices);
  }
  // Must run once per frame, after Gather. Stillness is judged by index, so when a rebuilt list
  // shifts renderers along, those that moved place count as moving for one frame even if they
  // stand still. On the first frame there is nothing to compare with, and all count as moving.
  void MatricesAndStillness() {
    meshMatrices.clear();
    meshStill.clear();
    for (std::size_t i = 0; i < meshList.size(); ++i) {
      const Matrix4x4 model = meshList[i]->ModelMatrix();
      // The matrices are compared bit for bit, without tolerance, so the smallest drift counts as
      // movement. The size check on the old list comes first and guards both lookups, as the two
      // old vectors were filled to the same length.
      meshStill.push_back(i < lastMeshList.size() && lastMeshList[i] == meshList[i] &&
                          std::memcmp(lastMeshMatrices[i].m, model.m, sizeof model.m) == 0);
      meshMatrices.push_back(model);
    }
  }
  std::vector<const ModelRenderer*> modelList;
  std::vector<const ParticleSystem*> particleList;
  std::vector<const LineRenderer*> lineList;
  std::vector<const TrailRenderer*> trailList;
  std::vector<const FlashSprite*> flashList;
  std::vector<const Light*> lightList;
  const Light* sun = nullptr;
  std::vector<const Light*> pointList;
  // The lists stand while the world's structure does.
  const World* gatheredWorld = nullptr;
  std::uint64_t gatheredVersion = 0;
  // The order of these types must match DrawnKind, because Gather casts by the kind number alone.
  // A new type needs its enumerator at the same place and its own case in the switch.
  ComponentKinds<MeshRenderer, ModelRenderer, ParticleSystem, LineRenderer, TrailRenderer, Light,
                 FlashSprite>
      kinds;

  // Refreshes the component lists and picks the lights. Whether an object is destroyed or inactive
  // is tested only during a rebuild, so such changes reach the lists, and stale pointers leave
  // them, only when the world's structure version moves.
  void Gather(const World& world) {
    KeepLastFrame();
    if (gatheredWorld == &world && gatheredVersion == world.structureVersion()) {
      // The swap has just put an older list into meshList, so the current one is copied back from
      // the last frame's. The other lists are not swapped and stand as they are.
      meshList.assign(lastMeshList.begin(), lastMeshList.end());
    } else {
      gatheredWorld = &world;
      gatheredVersion = world.structureVersion();
      meshList.clear();
      modelList.clear();
      particleList.clear();
      lineList.clear();
      trailList.clear();
      flashList.clear();
      lightList.clear();
      for (const auto& go : world.objects()) {
        if (go->destroyed() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
          if (!c->isActiveAndEnabled()) continue;
          const Component* p = c.get();
          // The kind number stands in for a checked cast: each static_cast below is right only
          // because its case names that very type.
          switch (kinds.Of(*p)) {
            case kMesh:
              meshList.push_back(static_cast<const MeshRenderer*>(p));
              break;
            case kModel:
              modelList.push_back(static_cast<const ModelRenderer*>(p));
              break;
            case kParticles:
              particleList.push_back(static_cast<const ParticleSystem*>(p));
              break;
            case kLine:
              lineList.push_back(static_cast<const LineRenderer*>(p));
              break;
            case kTrail:
              trailList.push_back(static_cast<const TrailRenderer*>(p));
              break;
            case kLight:
              lightList.push_back(static_cast<const Light*>(p));
              break;
            case kFlash:
              flashList.push_back(static_cast<const FlashSprite*>(p));
              break;
            default:
              break;
          }
        }
      }
    }
    // A light may change its type while it stays on.
    sun = nullptr;
    // Both the sun and the point lights are picked again every frame from lightList. The first
    // light that is not a point light becomes the sun, and later ones of that sort are ignored.
    pointList.clear();
    for (const Light* light : lightList) {
      if (light->type == LightType::Point)
        pointList.push_back(light);
      else if (!sun)
        sun = light;
    }
  }

  // The sun (or the scene's own light) and the point lights nearest the eye.
  void ApplyLights(SceneLighting& l, const Vector3& eye) {
    // Without a sun, the defaults and the camera's fog colour already in the lighting stand. The
    // light and ambient colours are made linear, while the sky colour stays a display colour, as
    // SceneLighting expects.
    if (sun) {
      l.lightDirection = sun->transform().forward();
      l.lightColor = Linear(sun->color, sun->intensity);
      l.skyAmbient = Linear(sun->skyColor, sun->ambient);
      l.groundAmbient = Linear(sun->groundColor, sun->ambient);
      l.skyColor = sun->skyColor;
      l.shadows = sun->shadows;
      // An alpha of 0 marks the horizon colour as unset and leaves the camera's background as the
      // fog colour.
      if (sun->horizonColor.a > 0) l.fogColor = sun->horizonColor;
    }
    // Returns true when a is nearer the eye than b, so the sort puts the nearest lights first.
    // Squared distances give the same order without a square root.
    auto farther = [&eye](const dt::Light* a, const dt::Light* b) {
      return (a->transform().position() - eye).sqrMagnitude() <
             (b->transform().position() - eye).sqrMagnitude();
    };
    const std::size_t n = std::min<std::size_t>(pointList.size(), kMaxPointLights);
    // Only the first n places need to be in order: with 20 lights, the nearest 8 are sorted and
    // the rest are left in no set order. This reorders pointList itself, which is fine because
    // each camera sorts again for its own eye.
    std::partial_sort(pointList.begin(), pointList.begin() + static_cast<std::ptrdiff_t>(n),
                      pointList.end(), farther);
    l.pointCount = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
      const dt::Light& p = *pointList[i];
      l.points[i] = {p.transform().position(),
                     {p.color.r * p.intensity, p.color.g * p.intensity, p.color.b * p.intensity, 1},
                     p.range};
    }
  }

  // A flat strip from a to b that faces the camera.
  void Segment(const Vector3& a, const Vector3& b, float wa, float wb, const Color& color,
               const Vector3& eye) {
    const Vector3 along = b - a;
    // The cross product of the strip's direction and the line from its midpoint to the eye is at
    // right angles to both, so widening along it turns the flat side to the viewer.
    Vector3 side = Vector3::Cross(along, eye - (a + b) * 0.5f);
    const float len = side.magnitude();
    // The product vanishes when the ends coincide or the strip points straight at the eye. Nothing
    // would be visible then, and dividing by the length would give unusable corners.
    if (len < 1e-6f) return;
    side = side / len;
    const Vector3 sa = side * (wa * 0.5f), sb = side * (wb * 0.5f);
    quads.Quad(a - sa, b - sb, b + sb, a + sa, 0, 0, 1, 1, color);
  }

  // --- the frame's passes, in their order ---
  // The framebuffer the cameras draw into this frame, and its size.
  struct SceneTarget {
    unsigned fbo = 0;
    bool scaled = false;
    int width = 1, height = 1;
  };
  // What every pass of one camera needs.
  struct CameraView {
    // Held by reference, so a view must not outlive the DrawCamera call that makes it.
    const Camera& cam;
    Matrix4x4 viewProj;
    Vector3 eye;
  };
  // Binds and clears the scene's target.
  SceneTarget BeginScene();
  // One camera: its clear, the opaque scene (with the shadow map), then what is seen through.
  void DrawCamera(const Camera& cam, const SceneTarget& scene, Stats& stats);
  SceneLighting CameraLighting(const Camera& cam, const Vector3& eye);
  void DrawOpaque(const CameraView& view, const SceneLighting& light, const SceneTarget& scene,
                  Stats& stats);
  void AddMeshes(const CameraView& view, const SceneLighting& light, const SceneTarget& scene,
                 Stats& stats);
  // Models out of the view and the shadow map's reach are skipped before they are posed.
  void AddModels(const CameraView& view, const SceneLighting& light, const SceneTarget& scene,
                 Stats& stats);
  void DrawSeeThrough(const CameraView& view, Stats& stats);
  void AddParticles(const Camera& cam, const Vector3& right, const Vector3& up, Stats& stats);
  void AddLines(const CameraView& view, Stats& stats);
  void AddTrails(const CameraView& view, Stats& stats);
  void DrawFlashes(const Camera& cam, const Vector3& right, const Vector3& up, Stats& stats);
  // Whether the scene reaches the window through the post pass (else by a blit, or drawn
  // there straight).
  bool Smoothed(const SceneTarget& scene) const {
    // Mirrors the choices in Target(): a non-zero framebuffer belongs to the post pass when the
    // scene is scaled or has no multisampling, and otherwise it is the multisampled one. The two
    // must be changed together.
    return scene.fbo && (scene.scaled || samples <= 1);
  }
  void ResolveScene(const SceneTarget& scene);
  void PresentScene(const SceneTarget& scene);
};

GlRenderer::Impl::SceneTarget GlRenderer::Impl::BeginScene() {
  SceneTarget s;
  s.fbo = Target();
  // A scene target the GL would not complete leaves the scene at the window's size.
  s.scaled = s.fbo && Scaled();
  s.width = s.scaled ? SceneWidth() : width;
  s.height = s.scaled ? SceneHeight() : height;
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  // The mesh pass binds shadow map framebuffers partway through a camera, so it has to know which
  // one the frame itself belongs to.
  meshes.SetTarget(s.fbo);
  glViewport(0, 0, s.width, s.height);
  // glClear obeys the scissor box and the depth mask, so leftovers from earlier drawing could
  // leave part of the target uncleared. This first clear also gives a black picture when the world
  // has no camera.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return s;
}

// Works on a copy of the default lighting, so nothing set for one camera carries over to the next.
// The fog colour is set before ApplyLights, which may replace it with the sun's horizon colour.
SceneLighting GlRenderer::Impl::CameraLighting(const Camera& cam, const Vector3& eye) {
  SceneLighting light = lighting;
  light.fogColor = cam.backgroundColor;
  light.fogEnd = std::min(kMaxFogEnd, cam.farClipPlane * kFogEndFraction);
  // Keeps the ratio of start to end even when the end was capped. A far plane of 300 gives an end
  // of 270 and a start of 36.
  light.fogStart = light.fogEnd * kFogStartFraction / kFogEndFraction;
  ApplyLights(light, eye);
  // Overlay cameras (a view model over the scene) add no sky and reuse no shadow map.
  light.shadows = light.shadows && cam.clearColor;
  light.sky = cam.clearColor;
  return light;
}

// Draws one camera over whatever the cameras before it left. One that does not clear colour still
// clears depth, so its objects cover the earlier picture however near that was. The opaque part
// goes first because the see-through part is tested against its depth.
void GlRenderer::Impl::DrawCamera(const Camera& cam, const SceneTarget& scene, Stats& stats) {
  if (cam.clearColor) {
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const CameraView view{cam, cam.projectionMatrix() * cam.worldToCameraMatrix(),
                        cam.transform().position()};
  const SceneLighting light = CameraLighting(cam, view.eye);
  DrawOpaque(view, light, scene, stats);
  DrawSeeThrough(view, stats);
}

void GlRenderer::Impl::DrawOpaque(const CameraView& view, const SceneLighting& light,
                                  const SceneTarget& scene, Stats& stats) {
  // Set for every camera, because the previous camera's see-through drawing turned culling off and
  // the interface turned the depth test off.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  AddMeshes(view, light, scene, stats);
  AddModels(view, light, scene, stats);
  // Models go into the shadow map with the meshes, then are drawn shaded by it.
  meshes.End(materials.texture(), &models);
  // Must follow meshes.End, which settles the map to shade with. That map may have been drawn a
  // frame earlier, so it is read with the matrix it was drawn with and not with this camera's new
  // one.
  models.End(meshes.shadowTexture(), meshes.shadowMatrixUsed());
  // The strips and billboards drawn next are shown whichever way they wind.
  glDisable(GL_CULL_FACE);
}

void GlRenderer::Impl::AddMeshes(const CameraView& view, const SceneLighting& light,
                                 const SceneTarget& scene, Stats& stats) {
  const Camera& cam = view.cam;
  meshes.Begin(view.viewProj, view.eye, cam.transform().forward(), light, scene.width,
               scene.height);
  int added = 0;
  // The index runs over the whole list, including renderers the mask skips, because meshMatrices
  // and meshStill are parallel to it.
  for (std::size_t i = 0; i < meshList.size(); ++i) {
    const MeshRenderer* r = meshList[i];
    if (!InMask(cam, r->gameObject())) continue;
    meshes.Add(r->shape, meshMatrices[i], r->EffectiveColor(0), materials.Look(r->sharedMaterial()),
               meshStill[i] != 0);
    ++added;
  }
  stats.meshes += added;
  // kept() counts from this camera's Begin, so the difference is what this camera threw out: 500
  // added and 320 kept adds 180. A mesh seen by two cameras is counted twice.
  stats.culled += added - meshes.kept();
}

// Must run after AddMeshes, whose meshes.Begin sets the shadow matrix that the second frustum is
// built from.
void GlRenderer::Impl::AddModels(const CameraView& view, const SceneLighting& light,
                                 const SceneTarget& scene, Stats& stats) {
  const Camera& cam = view.cam;
  // For a perspective camera, this matrix entry is one over the tangent of half the vertical field
  // of view. At 60 degrees and 1080 pixels it gives 1.732 * 0.5 * 1080, about 935 pixels for a
  // metre seen from one metre. The scene's height is used, not the window's, so a smaller scene
  // gets coarser models sooner.
  models.Begin(view.viewProj, view.eye, light,
               cam.projectionMatrix().at(1, 1) * 0.5f * scene.height);
  const Frustum seen(view.viewProj), shadowBox(meshes.shadowMatrix());
  for (const ModelRenderer* r : modelList) {
    if (!InMask(cam, r->gameObject())) continue;
    const VertexModel* body = r->body();
    if (!body) continue;
    const Matrix4x4 model = r->ModelMatrix();
    const ModelBox& box = BoxOf(*body);
    const bool inView = seen.Overlaps(model, box.centre, box.half);
    // A model behind the camera can still throw a shadow into view, so the two tests are kept
    // apart and each is passed on to the model pass.
    const bool casts = light.shadows && shadowBox.Overlaps(model, box.centre, box.half);
    if (!inView && !casts) {
      ++stats.culled;
      continue;
    }
    // Posing waits until the model is known to be needed. The same pose then places the
    // attachments, so carried models stay with the hand in this frame.
    const ModelRenderer::Pose pose = r->CurrentPose();
    const Color tint = r->EffectiveColor(0);
    models.Add(*body, r->skin, model, pose, tint, inView, casts);
    Matrix4x4 world;
    // Carried models are not tested on their own but take over the body's two results, which is
    // why BoxOf widens the body's box. They are drawn in their default pose, at the matrix
    // Attached writes.
    for (std::size_t i = 0; i < r->attachments.size(); ++i)
      if (const VertexModel* carried = r->Attached(i, pose, &world))
        models.Add(*carried, r->attachments[i].skin, world, {}, tint, inView, casts);
    ++stats.meshes;
  }
}

// The batch draws with whatever blend state holds when it flushes, not when a quad was added, so
// every state change here has to come after a flush.
void GlRenderer::Impl::DrawSeeThrough(const CameraView& view, Stats& stats) {
  // See-through effects: tested against the scene's depth, never hiding each other.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  quads.Begin(view.viewProj);
  const Vector3 right = view.cam.transform().right(), up = view.cam.transform().up();
  AddParticles(view.cam, right, up, stats);
  // Changing the texture flushes the particles. Lines and trails then share the plain white
  // texture, leaving their vertex colours unchanged.
  quads.SetTexture(quads.whiteTexture());
  AddLines(view, stats);
  AddTrails(view, stats);
  DrawFlashes(view.cam, right, up, stats);
  quads.Flush();
  // The last round of DrawFlashes leaves additive blending set, so ordinary blending is put back
  // for whatever draws next.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::AddParticles(const Camera& cam, const Vector3& right, const Vector3& up,
                                    Stats& stats) {
  quads.SetTexture(quads.dotTexture());
  for (const ParticleSystem* ps : particleList) {
    if (!InMask(cam, ps->gameObject())) continue;
    const Color tint = ps->material ? ps->material->color() : Color{};
    for (const Particle& p : ps->particles()) {
      const float h = p.size * 0.5f;
      // Spanning the quad along the camera's own right and up axes keeps it square to the view. A
      // size of 0.2 reaches 0.1 each way from the particle's position.
      const Vector3 r = right * h, u = up * h;
      const Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
      quads.Quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, 0,
                 0, 1, 1, c);
      ++stats.particles;
    }
  }
}

void GlRenderer::Impl::AddLines(const CameraView& view, Stats& stats) {
  for (const LineRenderer* l : lineList) {
    if (!InMask(view.cam, l->gameObject())) continue;
    const int n = l->positionCount();
    // Four points make 3 segments, or 4 when looped. A loop of two points would only draw the same
    // segment twice, so it is treated as open. With one point or none the count is 0 or -1 and
    // nothing is drawn.
    const int segments = l->loop && n > 2 ? n : n - 1;
    const Color tint = l->EffectiveColor(0);
    for (int i = 0; i < segments; ++i) {
      // The position along the line goes by point number, not by length. With 4 segments, the
      // second runs from 0.25 to 0.5 and takes its single colour from 0.375, while its width is
      // read at both ends.
      const float t0 = static_cast<float>(i) / static_cast<float>(std::max(1, segments));
      const float t1 = static_cast<float>(i + 1) / static_cast<float>(std::max(1, segments));
      Color c = l->ColorAt((t0 + t1) * 0.5f);
      c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
      // The remainder wraps the closing segment of a loop back to the start: with 4 points,
      // segment 3 joins point 3 to point 0.
      Segment(l->WorldPosition(i), l->WorldPosition((i + 1) % n), l->WidthAt(t0), l->WidthAt(t1), c,
              view.eye);
      ++stats.lineSegments;
    }
  }
}

void GlRenderer::Impl::AddTrails(const CameraView& view, Stats& stats) {
  for (const TrailRenderer* tr : trailList) {
    if (!InMask(view.cam, tr->gameObject())) continue;
    const int n = tr->positionCount();
    // The floor keeps a trail time of 0 from dividing by zero in the age fraction below.
    const float life = std::max(tr->time, 1e-3f);
    // Oldest point first; the newest one sits at the object.
    auto along = [&](int i) { return 1 - Mathf::Clamp01(tr->GetAge(i) / life); };
    // Runs over neighbouring pairs, so fewer than two points draw nothing. With a time of 2 and
    // ages 1.5 and 1, the ends lie at 0.25 and 0.5, and the colour is 0.375 of the way from
    // endColor to startColor.
    for (int i = 0; i + 1 < n; ++i) {
      const float t0 = along(i), t1 = along(i + 1);
      const Color c = Color::Lerp(tr->endColor, tr->startColor, (t0 + t1) * 0.5f);
      Segment(tr->GetPosition(i), tr->GetPosition(i + 1),
              Mathf::Lerp(tr->endWidth, tr->startWidth, t0),
              Mathf::Lerp(tr->endWidth, tr->startWidth, t1), c, view.eye);
      ++stats.lineSegments;
    }
  }
}

void GlRenderer::Impl::DrawFlashes(const Camera& cam, const Vector3& right, const Vector3& up,
                                   Stats& stats) {
  // Flashes add their light last, over everything see-through.
  for (const bool additive : {false, true}) {
    // Draws what is pending under the old blending before it changes. The first round sends out
    // the trails, the second the ordinary flashes.
    quads.Flush();
    if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const FlashSprite* f : flashList) {
      if (f->additive != additive || !InMask(cam, f->gameObject())) continue;
      int w = 0, h = 0;
      // A texture of 0 falls back to the round dot, so a flash without a usable sprite still
      // shows.
      const unsigned tex = ui.SpriteTexture(f->sprite, &w, &h);
      quads.SetTexture(tex ? tex : quads.dotTexture());
      Color c = f->color;
      if (f->sprite) {
        const Color s = f->sprite->color();
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
      }
      const float half = f->size * 0.5f;
      const Vector3 p = f->transform().position(), r = right * half, u = up * half;
      // The v coordinate runs from 1 at the bottom corners to 0 at the top, so the texture's first
      // row lands at the upper edge of the flash.
      quads.Quad(p - r - u, p + r - u, p + r + u, p - r + u, 0, 1, 1, 0, c);
      ++stats.particles;
    }
  }
}

// Runs before the interface is drawn and leaves the window's framebuffer bound for it. For a
// multisampled scene it does nothing, and the interface goes into that framebuffer along with the
// scene.
void GlRenderer::Impl::ResolveScene(const SceneTarget& scene) {
  // The scene's edges are smoothed and a smaller scene stretched on the way into the
  // window; the interface is drawn at the window's own size and stays sharp.
  if (Smoothed(scene)) post.Resolve(0, width, height, smoothing);
}

// Runs after the interface, since a multisampled frame holds both. The blit averages the samples,
// which GL allows only between rectangles of equal size; Target() makes that framebuffer at
// exactly the window's size.
void GlRenderer::Impl::PresentScene(const SceneTarget& scene) {
  if (!scene.fbo || Smoothed(scene)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlRenderer::GlRenderer(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
GlRenderer::~GlRenderer() = default;

// Needs a current GL context and a non-null error. A second call after success returns at once. On
// failure, ready stays false and Render draws nothing.
bool GlRenderer::Init(std::string* error) {
  Impl& m = *impl_;
  if (m.ready) return true;
  if (!m.meshes.Init(error) || !m.models.Init(error) || !m.quads.Init(error) || !m.post.Init(error))
    return false;
  const FontFinder::Found font = FontFinder::Find();
  if (!font.Ok()) {
    *error = "no font for the interface: " + font.error;
    return false;
  }
  if (!m.ui.Init(font.regular, font.bold, error)) {
    *error = "no font for the interface: " + *error + " (install fonts-dejavu-core)";
    return false;
  }
  // Textures are optional: a missing or damaged file is reported and drawn untextured.
  std::vector<std::string> problems;
  const int loaded = m.materials.Load(AssetRegistry::Get().root(), &problems);
  for (const std::string& p : problems) Log::Error(p);
  Log::Info(std::to_string(loaded) + " textures ready");
  const char* glName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A renderer that works in software goes without multisampling and gets edge smoothing and a
  // smaller scene instead; others get up to 4 samples at full size. This overrides any such
  // settings made before Init.
  const bool software = GlMaterialTable::SoftwareRenderer(glName);
  SetMultisample(software ? 0 : 4);
  SetEdgeSmoothing(software);
  SetRenderScale(software ? kSoftwareRenderScale : 1);
  // These sizes only spare early reallocations; the lists grow past them. The mesh lists and
  // matrices are reserved in pairs because each pair swaps every frame.
  m.meshList.reserve(1024);
  m.lastMeshList.reserve(1024);
  m.meshMatrices.reserve(1024);
  m.lastMeshMatrices.reserve(1024);
  m.meshStill.reserve(1024);
  m.modelList.reserve(128);
  m.pointList.reserve(128);
  m.particleList.reserve(64);
  m.lineList.reserve(64);
  m.flashList.reserve(16);
  m.trailList.reserve(64);
  m.ready = true;
  return true;
}

// Needs the GL context still current. The new Impl starts with default settings and a 1 x 1 size,
// so SetViewport has to be called again before the next frame.
void GlRenderer::Shutdown() {
  // Every GL object is released by its owner; fresh ones start clean on the next Init.
  impl_->ui.Shutdown();
  impl_->ReleaseMultisample();
  impl_->post.Release();
  impl_ = std::make_unique<Impl>();
  // The fresh mesh pass counts its still map draws from 0, so the remembered count must start
  // there too for Render's comparison to hold.
  stillShadowDraws_ = 0;
}

// A minimised window may report a size of 0, which is raised to 1, and the world is told the same
// raised size. No GL work happens here: Target() notices the new size on the next frame.
void GlRenderer::SetViewport(int width, int height) {
  impl_->width = std::max(1, width);
  impl_->height = std::max(1, height);
  world_.SetScreenSize(impl_->width, impl_->height);
}

void GlRenderer::SetMultisample(int samples) {
  Impl& m = *impl_;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Asking for 8 where the GL offers 4 gives 4. Asking for 1 or less turns multisampling off.
  const int want = samples > 1 ? std::min(samples, static_cast<int>(most)) : 0;
  if (samples > 1 && want < samples)
    Log::Info("antialiasing: " + std::to_string(samples) + " samples asked, " +
              std::to_string(want) + " given");
  // Target() compares only the size of the framebuffer it holds, so a change of sample count takes
  // effect only because the old one is freed here.
  m.ReleaseMultisample();
  m.samples = want > 1 ? want : 0;
}

int GlRenderer::multisample() const {
  return impl_->samples;
}

void GlRenderer::SetEdgeSmoothing(bool on) {
  impl_->smoothing = on;
  // A scaled scene still needs the post pass's texture after this; Target() asks for it again on
  // the next frame.
  if (!on) impl_->post.Release();
}

bool GlRenderer::edgeSmoothing() const {
  return impl_->smoothing;
}

void GlRenderer::SetRenderScale(float scale) {
  // The finite test comes first because std::clamp lets a NaN through, and the scene's size would
  // then be rounded from it.
  impl_->scale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}

float GlRenderer::renderScale() const {
  return impl_->scale;
}

// The order matters: Gather and MatricesAndStillness run once, before any camera reads the lists,
// and the interface falls between the two ways of reaching the window, ResolveScene before it and
// PresentScene after.
void GlRenderer::Render() {
  Impl& m = *impl_;
  if (!m.ready) return;
  stats_ = {};
  const Impl::SceneTarget scene = m.BeginScene();
  m.Gather(world_);
  m.MatricesAndStillness();
  for (const Camera* cam : Camera::allCameras(world_)) {
    ++stats_.cameras;
    m.DrawCamera(*cam, scene, stats_);
  }
  m.ResolveScene(scene);
  DrawInterface();
  m.PresentScene(scene);
  // The mesh pass keeps a running total, so a difference from the last frame's total means the
  // still map was drawn again during this one.
  stats_.stillShadowDrawn = m.meshes.stillShadowDraws() != stillShadowDraws_;
  stillShadowDraws_ = m.meshes.stillShadowDraws();
  // Each Take call also resets its counter, so these must come once per frame and after the
  // interface, whose quads are counted too.
  stats_.drawCalls = m.meshes.TakeDrawCount() + m.models.TakeDrawCount() + m.quads.TakeDrawCount();
  stats_.modelTriangles = m.models.TakeTriangleCount();
}

void GlRenderer::DrawInterface() {
  Impl& m = *impl_;
  // The interface over everything, in pixels.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m.ui.Draw(world_, m.quads, m.width, m.height);
  stats_.graphics = m.ui.graphics();
  stats_.glyphs = m.ui.glyphs();
  // The controls add quads without a Begin of their own and rely on the pixel projection the
  // interface has just set on the batch.
  if (touch_) DrawTouchControls();
  glDisable(GL_BLEND);
}

void GlRenderer::DrawTouchControls() {
  Impl& m = *impl_;
  m.quads.SetTexture(m.quads.discTexture());
  const TouchStickView& stick = touch_->stick();
  if (stick.visible) {
    const Vector2 c = stick.centre, k = stick.knob;
    // The knob is drawn at 0.45 of the stick's radius: a radius of 100 gives a base 200 pixels
    // across and a knob of 90.
    const float r = stick.radius, kr = stick.radius * 0.45f;
    m.quads.Rect(c.x - r, c.y - r, c.x + r, c.y + r, {1, 1, 1, 0.2f});
    m.quads.Rect(k.x - kr, k.y - kr, k.x + kr, k.y + kr, {1, 1, 1, 0.55f});
  }
  m.quads.SetTexture(m.quads.discTexture());
  const auto buttons = touch_->touchButtons();
  for (const TouchButtonView& b : buttons) {
    // A light rim around a darker face; held buttons light up.
    const float r = b.radius, f = b.radius * 0.88f;
    const Vector2 c = b.centre;
    // The full-size disc goes down first and the face at 0.88 of it covers the middle, so a radius
    // of 50 leaves a rim 6 pixels wide.
    m.quads.Rect(c.x - r, c.y - r, c.x + r, c.y + r, {1, 1, 1, 0.55f});
    m.quads.Rect(c.x - f, c.y - f, c.x + f, c.y + f,
                 b.held ? Color{0.55f, 0.55f, 0.55f, 0.6f} : Color{0.1f, 0.1f, 0.1f, 0.6f});
  }
  // Labels get a second loop so that the discs, which share one texture, stay together in the
  // batch instead of being broken up at every button.
  for (const TouchButtonView& b : buttons) {
    const Rect box{b.centre.x - b.radius, b.centre.y - b.radius, b.radius * 2, b.radius * 2};
    m.ui.DrawLabel(m.quads, b.label, box, b.radius * 0.4f, {1, 1, 1, 1});
  }
  // Must happen before DrawInterface turns blending off, or the half-transparent controls would be
  // drawn solid.
  m.quads.Flush();
}

// Before Init has succeeded the image is emptied, so the caller is not left with an earlier
// picture. Afterwards the window's size is used, not the scaled scene's.
void GlRenderer::Capture(FrameImage* out) const {
  if (!impl_->ready) {
    *out = {};
    return;
  }
  CaptureFrame(impl_->width, impl_->height, out);
}

}  // namespace dt
