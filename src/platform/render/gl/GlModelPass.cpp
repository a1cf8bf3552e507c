/*
 * Gathers models between Begin and End, then draws the list once into a shadow map and once into
 * the view. Add uploads a model the first time it meets it, finds its skin and picks its level of
 * detail from the camera that Begin stored, so Begin must come first. DrawDepth and End walk the
 * same list and leave it in place; for each model, Pose binds the vertex array and sets the blend,
 * then DrawLevel draws from that array. Uploaded models and skins stay cached until the pass is
 * destroyed, which needs the GL context still current.
 */
#include "platform/render/gl/GlModelPass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/ModelLod.h"
#include "platform/render/TextureImage.h"
#include "platform/render/VertexModel.h"

namespace dt {

namespace {
// The lit and depth programs bind their inputs to these same slots, so one vertex array per model
// serves all four programs.
constexpr GLuint kPosA = 0, kNormalA = 1, kPosB = 2, kNormalB = 3, kUv = 4, kPosC = 5, kNormalC = 6,
                 kPosD = 7, kNormalD = 8;

// uBlend mixes the two frames of the clip playing; uFade.x mixes the two of the outgoing clip and
// uFade.y is that clip's share. With uFade.y at 0.25 the result is three quarters the playing clip
// and one quarter the outgoing one.
const char* kVertex = R"(
in vec3 aPosA;
in vec3 aNormalA;
in vec3 aPosB;
in vec3 aNormalB;
in vec2 aUv;
in vec3 aPosC;
in vec3 aNormalC;
in vec3 aPosD;
in vec3 aNormalD;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform float uBlend;
uniform vec2 uFade;  // the outgoing frames' blend, their share
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vShadow;
void main() {
#ifdef FADING
  vec3 p = mix(mix(aPosA, aPosB, uBlend), mix(aPosC, aPosD, uFade.x), uFade.y);
  vec3 n = mix(mix(aNormalA, aNormalB, uBlend), mix(aNormalC, aNormalD, uFade.x), uFade.y);
#else
  vec3 p = mix(aPosA, aPosB, uBlend);
  vec3 n = mix(aNormalA, aNormalB, uBlend);
#endif
  vec4 world = uModel * vec4(p, 1.0);
  vNormal = mat3(uModel) * n;
  vWorld = world.xyz;
  vUv = aUv;
  // A small push along the normal keeps lit faces from shadowing themselves.
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.05, 1.0);
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vShadow;
uniform sampler2D uSkin;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec4 uTint;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamera;
out vec4 outColor;
float Shadow() {
  vec3 p = vShadow.xyz * 0.5 + 0.5;
  if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  return mix(1.0, texture(uShadowMap, p), clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}
void main() {
  vec3 albedo = pow(texture(uSkin, vUv).rgb * uTint.rgb, vec3(2.2));
  vec3 n = normalize(vNormal);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  light += uSunColor * max(dot(n, -uSunDir), 0.0) * Shadow();
  vec3 x = albedo * light;
  vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
  vec3 display = pow(mapped, vec3(1.0 / 2.2));
  float f = uFog.y > uFog.x
      ? clamp((length(vWorld - uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  outColor = vec4(mix(display, uFogColor, f * f * (3.0 - 2.0 * f)), 1.0);
}
)";

// The position blend must match the lit shader's, or a shadow would show another pose than its
// model. Normals are left out, as depth alone needs none.
const char* kDepthVertex = R"(
in vec3 aPosA;
in vec3 aPosB;
in vec3 aPosC;
in vec3 aPosD;
uniform mat4 uShadowMatrix;
uniform mat4 uModel;
uniform float uBlend;
uniform vec2 uFade;
void main() {
#ifdef FADING
  vec3 p = mix(mix(aPosA, aPosB, uBlend), mix(aPosC, aPosD, uFade.x), uFade.y);
#else
  vec3 p = mix(aPosA, aPosB, uBlend);
#endif
  gl_Position = uShadowMatrix * (uModel * vec4(p, 1.0));
}
)";

// Empty because the depth test writes the fragment's depth by itself and there is no colour to
// output.
const char* kDepthFragment = R"(
void main() {}
)";

// Takes size * size RGBA texels and hands the texture to the caller to delete. The mipmaps are
// required: with this minifying filter a texture lacking them is incomplete and would not sample
// its image. Leaves nothing bound to the active unit's 2D target.
unsigned MakeTexture(const std::uint8_t* rgba, int size) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}
}  // namespace

GlModelPass::~GlModelPass() {
  for (auto& [model, g] : models_) {
    glDeleteVertexArrays(1, &g.vao);
    const GLuint buffers[] = {g.positions, g.normals, g.uv, g.ibo};
    glDeleteBuffers(4, buffers);
  }
  // Skins with an empty name or a failed load share the white texture, so it is passed over here
  // and deleted once below.
  for (auto& [file, t] : skins_)
    if (t != white_) glDeleteTextures(1, &t);
  if (white_) glDeleteTextures(1, &white_);
}

bool GlModelPass::Init(std::string* error) {
  for (int fading = 0; fading < 2; ++fading) {
    // The define has to stand before the shader text for its #ifdef to see it, so the same source
    // yields both the plain and the fading program.
    const std::string head = fading ? "#define FADING\n" : "";
    const std::string vertex = head + kVertex, depthVertex = head + kDepthVertex;
    LitProgram& l = lit_[fading];
    DepthProgram& d = depth_[fading];
    if (!l.shader.Build(vertex.c_str(), kFragment,
                        {{kPosA, "aPosA"},
                         {kNormalA, "aNormalA"},
                         {kPosB, "aPosB"},
                         {kNormalB, "aNormalB"},
                         {kUv, "aUv"},
                         {kPosC, "aPosC"},
                         {kNormalC, "aNormalC"},
                         {kPosD, "aPosD"},
                         {kNormalD, "aNormalD"}},
                        error) ||
        !d.shader.Build(depthVertex.c_str(), kDepthFragment,
                        {{kPosA, "aPosA"}, {kPosB, "aPosB"}, {kPosC, "aPosC"}, {kPosD, "aPosD"}},
                        error))
      return false;
    // uFade is read only by the programs built with FADING, and Pose sets it only for those.
    d.uMatrix = d.shader.Uniform("uShadowMatrix");
    d.uModel = d.shader.Uniform("uModel");
    d.uBlend = d.shader.Uniform("uBlend");
    d.uFade = d.shader.Uniform("uFade");
    l.uShadowMatrix = l.shader.Uniform("uShadowMatrix");
    l.uShadowMap = l.shader.Uniform("uShadowMap");
    l.uShadowOn = l.shader.Uniform("uShadowOn");
    l.uViewProj = l.shader.Uniform("uViewProj");
    l.uModel = l.shader.Uniform("uModel");
    l.uBlend = l.shader.Uniform("uBlend");
    l.uFade = l.shader.Uniform("uFade");
    l.uTint = l.shader.Uniform("uTint");
    l.uSunDir = l.shader.Uniform("uSunDir");
    l.uSunColor = l.shader.Uniform("uSunColor");
    l.uSkyAmbient = l.shader.Uniform("uSkyAmbient");
    l.uGroundAmbient = l.shader.Uniform("uGroundAmbient");
    l.uFogColor = l.shader.Uniform("uFogColor");
    l.uFog = l.shader.Uniform("uFog");
    l.uCamera = l.shader.Uniform("uCamera");
    l.uSkin = l.shader.Uniform("uSkin");
  }
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Skin hands this out as its fallback, so it must exist before the first Add. White leaves the
  // tint unchanged when multiplied.
  white_ = MakeTexture(white, 1);
  list_.reserve(128);
  return true;
}

// The key is the model's address, so a model must stay in place and unchanged while the pass uses
// it. The returned reference stays good as more models are added, because an unordered_map never
// moves its elements; the draws in the list rely on that for their pointers.
const GlModelPass::Gpu& GlModelPass::Upload(const VertexModel& model) {
  auto [it, added] = models_.try_emplace(&model);
  Gpu& g = it->second;
  if (!added) return g;
  const std::vector<ModelLod> lods = BuildModelLods(model, kLodShares);
  std::vector<std::uint16_t> indices = model.indices();
  // All levels share one index buffer and the same vertices. If the whole model has 3000 indices
  // and the next level 1200, they start at 0 and 3000, and a third level would start at 4200.
  g.levels.push_back({0, static_cast<int>(indices.size()), 0});
  for (const ModelLod& lod : lods) {
    g.levels.push_back(
        {static_cast<int>(indices.size()), static_cast<int>(lod.indices.size()), lod.cell});
    indices.insert(indices.end(), lod.indices.begin(), lod.indices.end());
  }
  if (model.frameCount() > 0 && model.vertexCount() > 0) {
    Vector3 lo, hi;
    model.Bounds(0, &lo, &hi);
    // Measured on frame 0 alone: extents of 1, 2 and 0.6 give a radius of 1. A model without
    // frames or vertices keeps 0.
    g.radius = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * 0.5f;
  }
  // Frames lie one after another in the buffers, three floats a vertex, so 100 vertices make a
  // step of 1200 bytes from frame to frame.
  g.frameBytes = static_cast<std::size_t>(model.vertexCount()) * 3 * sizeof(float);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  auto buffer = [](GLenum kind, const auto& data) {
    GLuint b = 0;
    glGenBuffers(1, &b);
    glBindBuffer(kind, b);
    glBufferData(kind, static_cast<GLsizeiptr>(data.size() * sizeof(data[0])), data.data(),
                 GL_STATIC_DRAW);
    return b;
  };
  g.positions = buffer(GL_ARRAY_BUFFER, model.allPositions());
  g.normals = buffer(GL_ARRAY_BUFFER, model.allNormals());
  g.uv = buffer(GL_ARRAY_BUFFER, model.uv());
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // The vertex array records the index buffer bound while it is itself bound, so this must come
  // before the array is unbound below; DrawLevel never binds the buffer itself.
  g.ibo = buffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  // Only enabled here: where they point depends on the frames being shown, so Pose sets that for
  // each draw.
  for (GLuint a : {kPosA, kNormalA, kPosB, kNormalB, kPosC, kNormalC, kPosD, kNormalD})
    glEnableVertexAttribArray(a);
  glBindVertexArray(0);
  return g;
}

unsigned GlModelPass::Skin(const std::string& file) {
  // The entry starts out white, so a file that fails to load is logged once and not tried again.
  auto [it, added] = skins_.try_emplace(file, white_);
  if (!added || file.empty()) return it->second;
  TextureImage image;
  std::string error;
  if (TextureImage::Load(AssetRegistry::Get().root() + "/" + file, kSkinSize, &image, &error))
    it->second = MakeTexture(image.rgba.data(), image.size);
  else
    Log::Error("model skin " + file + ": " + error + "; drawn untextured");
  return it->second;
}

// Must run before the pass's first Add, which measures distance from this camera. Clearing the
// list keeps its memory for the next pass.
void GlModelPass::Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
                        const SceneLighting& lighting, float pixelScale) {
  list_.clear();
  pixelScale_ = pixelScale;
  viewProj_ = viewProj;
  camera_ = cameraPosition;
  lighting_ = lighting;
}

void GlModelPass::Add(const VertexModel& model, const std::string& skin, const Matrix4x4& world,
                      const VertexModel::Pose& pose, const Color& tint, bool seen, bool casts) {
  const Gpu& g = Upload(model);
  const auto column = [&world](int c) {
    return Vector3{world.at(0, c), world.at(1, c), world.at(2, c)};
  };
  const Vector3 x = column(0), y = column(1), z = column(2);
  // The longest axis stands for the whole matrix, so under uneven scaling the level is chosen for
  // the direction in which errors show most.
  const float scale = std::max({x.magnitude(), y.magnitude(), z.magnitude()});
  // The level for the nearest the model's sphere comes to the camera.
  const Vector3 at{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
  // At 12 metres, a radius of 1 scaled by 2 leaves 10. Inside the sphere the distance is held at 0
  // rather than going negative.
  const float near = std::max((at - camera_).magnitude() - g.radius * scale, 0.0f);
  // The last argument is the length in metres that kLodPixels covers at that distance. With a
  // pixel scale of 500, 10 metres away gives 0.02, too little for a cell of 0.025; 15 metres gives
  // 0.03 and lets that level in. The floor on the scale avoids dividing by zero.
  const int level = Coarsest(g, scale, kLodPixels * near / std::max(pixelScale_, 1e-6f));
  // The sign of the axes' triple product tells the handedness: flipping one axis makes it
  // negative, flipping two makes it positive again and keeps the winding.
  const bool mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0;
  list_.push_back({&g, Skin(skin), world, pose, tint, scale, level, mirrored, seen, casts});
}

// Counts on the levels running from fine to coarse, so the last fit wins. With cells of 0.05, 0.1,
// 0.2 and 0.4, scale 1 and a reach of 0.15, it returns 2. When none fits it returns 0, the whole
// model.
int GlModelPass::Coarsest(const Gpu& g, float scale, float reach) {
  int level = 0;
  for (std::size_t i = 1; i < g.levels.size(); ++i)
    if (g.levels[i].cell * scale <= reach) level = static_cast<int>(i);
  return level;
}

void GlModelPass::DrawLevel(const Gpu& g, int level) {
  const Level& l = g.levels[static_cast<std::size_t>(level)];
  // GL wants a byte offset and each index takes two bytes, so a first index of 3000 becomes 6000.
  // The model's vertex array must already be bound, which Pose does.
  glDrawElements(GL_TRIANGLES, l.count, GL_UNSIGNED_SHORT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(l.first) * 2));
}

// Uniform values belong to a program, so each of the two lit programs needs its own full set.
// Texture units 0 and 1 must agree with where End binds the skin and the shadow map.
void GlModelPass::UseLit(const LitProgram& p, unsigned shadowMap, const Matrix4x4& shadowMatrix) {
  const SceneLighting& l = lighting_;
  p.shader.Use();
  glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, viewProj_.m);
  const Vector3 dir = l.lightDirection.normalized();
  glUniform3f(p.uSunDir, dir.x, dir.y, dir.z);
  glUniform3f(p.uSunColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
  glUniform3f(p.uSkyAmbient, l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
  glUniform3f(p.uGroundAmbient, l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
  glUniform3f(p.uFogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
  glUniform2f(p.uFog, l.fogStart, l.fogEnd);
  glUniform3f(p.uCamera, camera_.x, camera_.y, camera_.z);
  glUniform1i(p.uSkin, 0);
  glUniform1i(p.uShadowMap, 1);
  glUniform1f(p.uShadowOn, shadowMap ? 1.0f : 0.0f);
  glUniformMatrix4fv(p.uShadowMatrix, 1, GL_FALSE, shadowMatrix.m);
}

// Sets culling and winding itself, but draws into whatever framebuffer and with whatever depth
// test the caller has set.
void GlModelPass::End(unsigned shadowMap, const Matrix4x4& shadowMatrix) {
  if (list_.empty()) return;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
  // Turned into the game's axes, a model's front faces wind clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The models holding one clip first, then those in a cross-fade.
  for (int fading = 0; fading < 2; ++fading) {
    const LitProgram& p = lit_[fading];
    bool used = false;
    for (const Draw& d : list_) {
      if (!d.seen || Fading(d) != (fading == 1)) continue;
      // The program is set up at its first model, so a pass with no cross-fades never switches to
      // the fading one.
      if (!used) UseLit(p, shadowMap, shadowMatrix);
      used = true;
      Pose(d, fading == 1, p.uBlend, p.uFade);
      // A mirroring matrix reverses the winding, so the front of such a model runs the other way.
      glFrontFace(d.mirrored ? GL_CCW : GL_CW);
      glUniformMatrix4fv(p.uModel, 1, GL_FALSE, d.world.m);
      glUniform4f(p.uTint, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
      glBindTexture(GL_TEXTURE_2D, d.texture);
      DrawLevel(*d.gpu, d.level);
      triangles_ += d.gpu->levels[static_cast<std::size_t>(d.level)].count / 3;
      ++draws_;
    }
  }
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

// The program must already be in use, since glUniform acts on the current one. Each attribute
// pointer remembers the buffer bound at the time of its call, which is why positions are bound and
// pointed first, then normals. The model's vertex array is left bound for DrawLevel.
void GlModelPass::Pose(const Draw& d, bool fading, int blendUniform, int fadeUniform) {
  const Gpu& g = *d.gpu;
  const VertexModel::Pose& p = d.pose;
  glBindVertexArray(g.vao);
  const auto at = [&g](int frame) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame) * g.frameBytes);
  };
  glBindBuffer(GL_ARRAY_BUFFER, g.positions);
  glVertexAttribPointer(kPosA, 3, GL_FLOAT, GL_FALSE, 0, at(p.from));
  glVertexAttribPointer(kPosB, 3, GL_FLOAT, GL_FALSE, 0, at(p.to));
  if (fading) {
    glVertexAttribPointer(kPosC, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeFrom));
    glVertexAttribPointer(kPosD, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeTo));
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.normals);
  glVertexAttribPointer(kNormalA, 3, GL_FLOAT, GL_FALSE, 0, at(p.from));
  glVertexAttribPointer(kNormalB, 3, GL_FLOAT, GL_FALSE, 0, at(p.to));
  if (fading) {
    glVertexAttribPointer(kNormalC, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeFrom));
    glVertexAttribPointer(kNormalD, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeTo));
  }
  glUniform1f(blendUniform, p.blend);
  // Without a fade the C and D inputs may still point at an earlier draw's frames, which does not
  // matter because the plain programs do not read them.
  if (fading) glUniform2f(fadeUniform, p.fadeBlend, p.fade);
}

void GlModelPass::DrawDepth(const Matrix4x4& shadowMatrix) {
  if (list_.empty()) return;
  // A shadow texel's width in metres, from how far clip space moves per metre across the
  // map.
  const float perMetre =
      Vector3{shadowMatrix.at(0, 0), shadowMatrix.at(0, 1), shadowMatrix.at(0, 2)}.magnitude();
  // Clip space is 2 wide, so at 0.04 per metre the map spans 50 metres and a texel about 0.049;
  // times kLodTexels, cells up to about 0.073 metres are allowed.
  const float texel = 2 / (std::max(perMetre, 1e-6f) * GlMeshPass::kShadowSize);
  // Only the faces towards the light cast; the mesh pass's culling is left as found.
  GLint front = GL_CCW;
  // The caller may be in the middle of its own drawing, so the winding and culling switch are read
  // here and put back at the end.
  glGetIntegerv(GL_FRONT_FACE, &front);
  const bool culled = glIsEnabled(GL_CULL_FACE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (int fading = 0; fading < 2; ++fading) {
    const DepthProgram& p = depth_[fading];
    bool used = false;
    for (const Draw& d : list_) {
      if (!d.casts || Fading(d) != (fading == 1)) continue;
      if (!used) {
        p.shader.Use();
        glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, shadowMatrix.m);
        used = true;
      }
      Pose(d, fading == 1, p.uBlend, p.uFade);
      glFrontFace(d.mirrored ? GL_CCW : GL_CW);
      glUniformMatrix4fv(p.uModel, 1, GL_FALSE, d.world.m);
      // Detail below a texel of the map or a pixel of the view does not show: the coarser
      // of the two levels.
      DrawLevel(*d.gpu, std::max(d.level, Coarsest(*d.gpu, d.scale, kLodTexels * texel)));
      // Shares its counter with End, so a model both seen and casting counts as two draws; the
      // triangle count is left alone here.
      ++draws_;
    }
  }
  glFrontFace(static_cast<GLenum>(front));
  if (!culled) glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace dt
