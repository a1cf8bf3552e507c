#include "platform/render/gl/GlModelPass.h"

#include <GL/glew.h>

#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/TextureImage.h"
#include "platform/render/VertexModel.h"

namespace dt {

namespace {
constexpr GLuint kPosA = 0, kNormalA = 1, kPosB = 2, kNormalB = 3, kUv = 4, kPosC = 5, kNormalC = 6,
                 kPosD = 7, kNormalD = 8;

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
  vec3 p = mix(mix(aPosA, aPosB, uBlend), mix(aPosC, aPosD, uFade.x), uFade.y);
  vec4 world = uModel * vec4(p, 1.0);
  vec3 n = mix(mix(aNormalA, aNormalB, uBlend), mix(aNormalC, aNormalD, uFade.x), uFade.y);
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
  vec3 p = mix(mix(aPosA, aPosB, uBlend), mix(aPosC, aPosD, uFade.x), uFade.y);
  gl_Position = uShadowMatrix * (uModel * vec4(p, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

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
  for (auto& [file, t] : skins_)
    if (t != white_) glDeleteTextures(1, &t);
  if (white_) glDeleteTextures(1, &white_);
}

bool GlModelPass::Init(std::string* error) {
  if (!shader_.Build(kVertex, kFragment,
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
      !depth_.Build(kDepthVertex, kDepthFragment,
                    {{kPosA, "aPosA"}, {kPosB, "aPosB"}, {kPosC, "aPosC"}, {kPosD, "aPosD"}},
                    error))
    return false;
  uDepthMatrix_ = depth_.Uniform("uShadowMatrix");
  uDepthModel_ = depth_.Uniform("uModel");
  uDepthBlend_ = depth_.Uniform("uBlend");
  uDepthFade_ = depth_.Uniform("uFade");
  uShadowMatrix_ = shader_.Uniform("uShadowMatrix");
  uShadowMap_ = shader_.Uniform("uShadowMap");
  uShadowOn_ = shader_.Uniform("uShadowOn");
  uViewProj_ = shader_.Uniform("uViewProj");
  uModel_ = shader_.Uniform("uModel");
  uBlend_ = shader_.Uniform("uBlend");
  uFade_ = shader_.Uniform("uFade");
  uTint_ = shader_.Uniform("uTint");
  uSunDir_ = shader_.Uniform("uSunDir");
  uSunColor_ = shader_.Uniform("uSunColor");
  uSkyAmbient_ = shader_.Uniform("uSkyAmbient");
  uGroundAmbient_ = shader_.Uniform("uGroundAmbient");
  uFogColor_ = shader_.Uniform("uFogColor");
  uFog_ = shader_.Uniform("uFog");
  uCamera_ = shader_.Uniform("uCamera");
  uSkin_ = shader_.Uniform("uSkin");
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(white, 1);
  list_.reserve(128);
  return true;
}

const GlModelPass::Gpu& GlModelPass::Upload(const VertexModel& model) {
  auto [it, added] = models_.try_emplace(&model);
  Gpu& g = it->second;
  if (!added) return g;
  g.indexCount = static_cast<int>(model.indices().size());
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
  g.ibo = buffer(GL_ELEMENT_ARRAY_BUFFER, model.indices());
  for (GLuint a : {kPosA, kNormalA, kPosB, kNormalB, kPosC, kNormalC, kPosD, kNormalD})
    glEnableVertexAttribArray(a);
  glBindVertexArray(0);
  return g;
}

unsigned GlModelPass::Skin(const std::string& file) {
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

void GlModelPass::Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
                        const SceneLighting& lighting) {
  list_.clear();
  viewProj_ = viewProj;
  camera_ = cameraPosition;
  lighting_ = lighting;
}

void GlModelPass::Add(const VertexModel& model, const std::string& skin, const Matrix4x4& world,
                      const VertexModel::Pose& pose, const Color& tint, bool seen, bool casts) {
  list_.push_back({&Upload(model), Skin(skin), world, pose, tint, seen, casts});
}

void GlModelPass::End(unsigned shadowMap, const Matrix4x4& shadowMatrix) {
  if (list_.empty()) return;
  const SceneLighting& l = lighting_;
  shader_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj_.m);
  const Vector3 dir = l.lightDirection.normalized();
  glUniform3f(uSunDir_, dir.x, dir.y, dir.z);
  glUniform3f(uSunColor_, l.lightColor.r, l.lightColor.g, l.lightColor.b);
  glUniform3f(uSkyAmbient_, l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
  glUniform3f(uGroundAmbient_, l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
  glUniform3f(uFogColor_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
  glUniform2f(uFog_, l.fogStart, l.fogEnd);
  glUniform3f(uCamera_, camera_.x, camera_.y, camera_.z);
  glUniform1i(uSkin_, 0);
  glUniform1i(uShadowMap_, 1);
  glUniform1f(uShadowOn_, shadowMap ? 1.0f : 0.0f);
  glUniformMatrix4fv(uShadowMatrix_, 1, GL_FALSE, shadowMatrix.m);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
  // The models' triangles face either way once turned into the game's axes.
  glDisable(GL_CULL_FACE);
  for (const Draw& d : list_) {
    if (!d.seen) continue;
    Pose(d, uBlend_, uFade_);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, d.world.m);
    glUniform4f(uTint_, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
    glBindTexture(GL_TEXTURE_2D, d.texture);
    glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++draws_;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

void GlModelPass::Pose(const Draw& d, int blendUniform, int fadeUniform) {
  const Gpu& g = *d.gpu;
  const VertexModel::Pose& p = d.pose;
  glBindVertexArray(g.vao);
  const auto at = [&g](int frame) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame) * g.frameBytes);
  };
  glBindBuffer(GL_ARRAY_BUFFER, g.positions);
  glVertexAttribPointer(kPosA, 3, GL_FLOAT, GL_FALSE, 0, at(p.from));
  glVertexAttribPointer(kPosB, 3, GL_FLOAT, GL_FALSE, 0, at(p.to));
  glVertexAttribPointer(kPosC, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeFrom));
  glVertexAttribPointer(kPosD, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeTo));
  glBindBuffer(GL_ARRAY_BUFFER, g.normals);
  glVertexAttribPointer(kNormalA, 3, GL_FLOAT, GL_FALSE, 0, at(p.from));
  glVertexAttribPointer(kNormalB, 3, GL_FLOAT, GL_FALSE, 0, at(p.to));
  glVertexAttribPointer(kNormalC, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeFrom));
  glVertexAttribPointer(kNormalD, 3, GL_FLOAT, GL_FALSE, 0, at(p.fadeTo));
  glUniform1f(blendUniform, p.blend);
  glUniform2f(fadeUniform, p.fadeBlend, p.fade);
}

void GlModelPass::DrawDepth(const Matrix4x4& shadowMatrix) {
  if (list_.empty()) return;
  depth_.Use();
  glUniformMatrix4fv(uDepthMatrix_, 1, GL_FALSE, shadowMatrix.m);
  for (const Draw& d : list_) {
    if (!d.casts) continue;
    Pose(d, uDepthBlend_, uDepthFade_);
    glUniformMatrix4fv(uDepthModel_, 1, GL_FALSE, d.world.m);
    glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++draws_;
  }
  glBindVertexArray(0);
}

}  // namespace dt
