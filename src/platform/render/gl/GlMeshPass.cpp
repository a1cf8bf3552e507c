/*
 * Draws a frame's primitive shapes with instancing: sun shadows, lit opaque surfaces, sky, then
 * transparent surfaces. Init runs once; after that a frame is Begin, any number of Add calls, and
 * End. Begin fixes the camera, the lighting and the sun's matrix, Add culls against both volumes
 * and sorts instances into per-shape lists, and End turns the lists into draws. Shadow casters
 * that stand still are kept in a depth map of their own, which is copied into the frame's map
 * while neither they nor the sun's matrix change.
 */
#include "platform/render/gl/GlMeshPass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace dt {

namespace {
// A mat4 attribute takes four locations, so the model matrix fills 2 to 5 and the colour starts at
// 6. Init's loop relies on the per-instance ones running without a gap from kModel to kTiling.
constexpr GLuint kPos = 0, kNormal = 1, kModel = 2, kColor = 6, kLayers = 7, kTiling = 8;

// The unit box runs from -0.5 to 0.5, so adding half the scale makes wall coordinates start at a
// lower corner: a wall 40 m wide and 12 m high spans 0 to 40 and 0 to 12. Albedo counts storeys
// and bays from there.
const char* kVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec4 iColor;
in vec4 iLayers;
in vec4 iTiling;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vSurface;  // across the face and up from the box's foot, in metres; z: height
out vec4 vShadow;
flat out vec4 vLayers;
flat out vec4 vTiling;
flat out vec3 vFace;  // face width, box height, 1 for faces that look up
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // For a rotation times a scale, m * (n / s^2) is the inverse-transpose normal.
  vec3 s2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 s = sqrt(s2);
  vNormal = m * (aNormal / s2);
  // Box mapping in the object's own metres: a 40 m wall shows 40 m of texture.
  vec3 q = aPosition * s;
  vec3 a = abs(aNormal);
  float up = 0.0;
  if (a.y >= a.x && a.y >= a.z) {
    vSurface = vec3(q.x, q.z, q.y + 0.5 * s.y);
    vFace = vec3(s.x, s.y, aNormal.y > 0.0 ? 1.0 : 0.0);
  } else if (a.x >= a.z) {
    vSurface = vec3(q.z * sign(aNormal.x) + 0.5 * s.z, q.y + 0.5 * s.y, 0.0);
    vFace = vec3(s.z, s.y, 0.0);
  } else {
    vSurface = vec3(-q.x * sign(aNormal.z) + 0.5 * s.x, q.y + 0.5 * s.y, 0.0);
    vFace = vec3(s.x, s.y, 0.0);
  }
  vWorld = world.xyz;
  // The tint in linear light, once per vertex rather than per pixel.
  vColor = vec4(pow(iColor.rgb, vec3(2.2)), iColor.a);
  vLayers = iLayers;
  vTiling = iTiling;
  // A small push along the normal keeps lit faces from shadowing themselves.
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * 0.08, 1.0);
  gl_Position = uViewProj * world;
}
)";

// For a 40 x 12 m wall with 3 m storeys and 4 m bays, Albedo finds 4 floors and 10 bays. The point
// (5, 4) lies in row 1 at cell (0.25, 0.33), which is (0.05, 0.14) inside the window, so it reads
// the window layer. Height left over above the last whole storey keeps the base picture. Fog is
// mixed in after the gamma step, so far surfaces reach the very colour the sky writes at its
// horizon. The light arrays hold 8 entries, which kMaxPointLights must not exceed.
const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vSurface;
in vec4 vShadow;
flat in vec4 vLayers;
flat in vec4 vTiling;
flat in vec3 vFace;
uniform sampler2DArray uTextures;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamera;
uniform float uShadowOn;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
out vec4 outColor;

// Where the pixel reads its colour: the ground or roof layer on faces that look up, the
// wall's own layer, or on walls with storeys a shop front along the ground floor and
// windows set into the storeys above, bays spread evenly over the face. Every case reads
// one layer, so the pixel takes one sample (a software GL shades both sides of a branch);
// the coordinates jump at window and storey edges, so the gradients are the surface's own,
// carried through the chosen case's scale.
vec3 Albedo() {
  vec2 uv = vSurface.xy;
  float layer = vLayers.x;
  // Pictures are stored top row first: flip v so walls stand upright.
  vec2 at = vec2(uv.x, -uv.y) / vTiling.x;
  vec2 scale = vec2(1.0, -1.0) / vTiling.x;
  float storey = vTiling.z;
  bool wall = vFace.z < 0.5 && storey > 0.0 && vLayers.x >= 0.0 &&
              abs(vNormal.y) <= 0.5 * length(vNormal);
  if (vFace.z > 0.5 && vLayers.y >= 0.0) {
    layer = vLayers.y;
    at = uv / vTiling.y;
    scale = vec2(1.0 / vTiling.y);
  } else if (wall) {
    float floors = floor(vFace.y / storey);
    float row = floor(uv.y / storey);
    float bays = max(1.0, floor(vFace.x / max(vTiling.w, 1.0) + 0.5));
    vec2 per = vec2(bays / vFace.x, 1.0 / storey);
    vec2 cell = fract(uv * per);
    vec2 w = (cell - vec2(0.22, 0.25)) / vec2(0.56, 0.6);
    if (row < 1.0 && floors >= 1.0 && vLayers.w >= 0.0) {
      layer = vLayers.w;
      at = vec2(cell.x, 1.0 - cell.y);
      scale = per * vec2(1.0, -1.0);
    } else if (row < floors && vLayers.z >= 0.0 && w.x >= 0.0 && w.x <= 1.0 && w.y >= 0.0 &&
               w.y <= 1.0) {
      layer = vLayers.z;
      at = vec2(w.x, 1.0 - w.y);
      scale = per / vec2(0.56, -0.6);
    }
  }
  if (layer < 0.0) return vec3(1.0);
  vec2 dx = dFdx(uv) * scale, dy = dFdy(uv) * scale;
  return textureGrad(uTextures, vec3(at, layer), dx, dy).rgb;
}

float Shadow() {
  vec3 p = vShadow.xyz * 0.5 + 0.5;
  if (uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  // One tap: the map's linear filter already blends four depth tests.
  float lit = texture(uShadowMap, p);
  // Fade out towards the map's edge instead of ending in a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  return mix(1.0, lit, clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
}

void main() {
  vec3 albedo = Albedo() * vColor.rgb;
  vec3 n = normalize(vNormal);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  light += uSunColor * max(dot(n, -uSunDir), 0.0) * Shadow();
  for (int i = 0; i < uLightCount; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
    light += uLightColor[i] * fall * fall * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-3)), 0.0));
  }
  // Filmic tone mapping, then the display's gamma.
  vec3 x = albedo * light;
  vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
  vec3 display = pow(mapped, vec3(1.0 / 2.2));
  float f = uFog.y > uFog.x
      ? clamp((length(vWorld - uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  outColor = vec4(mix(display, uFogColor, f * f * (3.0 - 2.0 * f)), vColor.a);
}
)";

// Uses the same attribute locations as the main shader, so one vertex array per shape serves both
// passes.
const char* kDepthVertex = R"(
in vec3 aPosition;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
uniform mat4 uShadowMatrix;
void main() {
  gl_Position = uShadowMatrix * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// There is no colour to write; the rasteriser stores the depth by itself.
const char* kDepthFragment = R"(
void main() {}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen without a vertex
// buffer. Its z equals its w, which puts it exactly at the far depth of 1.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel back into a world direction through its point on the far plane. Directions below
// the horizon are clamped to the horizon colour. uSun is the way the light travels, hence the
// minus sign when looking for the disc.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverse;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSun;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
  vec4 far = uInverse * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamera);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uTop, pow(up, 0.6));
  // The sun's disc and its glow.
  float s = max(dot(dir, -uSun), 0.0);
  c += uSunColor * (pow(s, 900.0) * 0.9 + pow(s, 24.0) * 0.12);
  outColor = vec4(c, 1.0);
}
)";

// Orthographic light space round `centre`, `radius` metres across each way, for light
// travelling along `dir`; the centre snaps to whole texels so shadows do not crawl.
Matrix4x4 ShadowMatrix(const Vector3& dir, Vector3 centre, float radius, float depth) {
  const Vector3 f = dir.normalized();
  // Crossing with the world's up gives almost nothing when the light is nearly vertical, so within
  // about 8 degrees of that the X axis stands in.
  Vector3 r = Vector3::Cross(std::abs(f.y) > 0.99f ? Vector3{1, 0, 0} : Vector3{0, 1, 0}, f);
  r = r.normalized();
  // Already of unit length, as f and r are perpendicular unit vectors.
  const Vector3 u = Vector3::Cross(f, r);
  // The map spans 2 * radius metres. Were it 2000 texels wide, a radius of 100 would give texels
  // of 0.1 m.
  const float texel = 2 * radius / GlMeshPass::kShadowSize;
  const float step = texel * GlMeshPass::kShadowSnapTexels;
  // Snapping is done along the light's own axes, where the texel grid lies. Rounding down moves
  // the centre by less than a step on each axis, which Begin allows for. The depth axis is snapped
  // as well, so that the whole matrix repeats bit for bit and StillMapCurrent can compare it.
  const float cr = std::floor(Vector3::Dot(r, centre) / step) * step;
  const float cu = std::floor(Vector3::Dot(u, centre) / step) * step;
  const float cf = std::floor(Vector3::Dot(f, centre) / step) * step;
  Matrix4x4 m;
  // The matrix is stored by columns, so 0, 4, 8 and 12 form its first row. A point `radius` metres
  // from the centre along r lands at x = 1.
  m.m[0] = r.x / radius;
  m.m[4] = r.y / radius;
  m.m[8] = r.z / radius;
  m.m[12] = -cr / radius;
  m.m[1] = u.x / radius;
  m.m[5] = u.y / radius;
  m.m[9] = u.z / radius;
  m.m[13] = -cu / radius;
  // Depth grows along the light's travel, so nearer the sun means smaller. `depth` is the reach on
  // each side of the centre, not the whole range.
  m.m[2] = f.x / depth;
  m.m[6] = f.y / depth;
  m.m[10] = f.z / depth;
  m.m[14] = -cf / depth;
  m.m[3] = m.m[7] = m.m[11] = 0;
  m.m[15] = 1;
  return m;
}

// The same 2.2 power the vertex shader applies to tints, for point light colours: 0.5 becomes
// about 0.22. Alpha is not a light quantity and stays.
Color Linear(const Color& c) {
  return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), c.a};
}

// Half the size of each unit shape along its own axes (see PrimitiveMesh).
Vector3 HalfExtents(PrimitiveShape shape) {
  // Add culls with these boxes, so a value smaller than the real shape would make objects vanish
  // at the screen's edge.
  switch (shape) {
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
      return {0.5f, 1, 0.5f};
    case PrimitiveShape::Plane:
      return {5, 0, 5};
    case PrimitiveShape::Quad:
      return {0.5f, 0.5f, 0};
    case PrimitiveShape::Box:
    case PrimitiveShape::Sphere:
      break;
  }
  return {0.5f, 0.5f, 0.5f};
}
}  // namespace

// Wraps the part of the view volume up to kShadowDistance in a sphere. A sphere's size does not
// depend on which way the camera faces, unlike a box fitted to the light's axes.
GlMeshPass::ShadowFit GlMeshPass::FitShadow(const Matrix4x4& inverseViewProj, const Vector3& eye,
                                            const Vector3& forward) {
  // A zero forward vector has no direction to normalise, so +Z is used.
  const Vector3 f = forward.sqrMagnitude() > 1e-12f ? forward.normalized() : Vector3{0, 0, 1};
  Vector3 corners[8];
  Vector3 centre{};
  int n = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const Vector3 nearP = inverseViewProj.MultiplyPoint({x, y, -1});
      const Vector3 farP = inverseViewProj.MultiplyPoint({x, y, 1});
      // Along the corner's ray to where it is kShadowDistance ahead (or the far plane).
      const float dn = Vector3::Dot(nearP - eye, f), df = Vector3::Dot(farP - eye, f);
      // If the near corner is 1 m ahead, the far one 1001 m and the wanted distance 101 m, t is
      // 0.1. A far plane closer than the wanted distance clamps to 1, and the test avoids dividing
      // by nearly zero when both lie at the same depth.
      const float t =
          df - dn > 1e-4f ? std::clamp((kShadowDistance - dn) / (df - dn), 0.0f, 1.0f) : 1.0f;
      corners[n++] = nearP;
      corners[n++] = nearP + (farP - nearP) * t;
    }
  for (const Vector3& c : corners) centre = centre + c * 0.125f;
  // Starting at 1 keeps ShadowMatrix from dividing by zero for a tiny view volume.
  float radius = 1;
  for (const Vector3& c : corners) radius = std::max(radius, (c - centre).magnitude());
  // Whole metres: the radius then holds still as the view turns, and so do the texels.
  return {centre, std::ceil(radius)};
}

// Needs the GL context current. Names still at 0 were not created and are skipped, which covers an
// Init that stopped halfway.
GlMeshPass::~GlMeshPass() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  for (unsigned& f : shadowFbo_)
    if (f) glDeleteFramebuffers(1, &f);
  for (unsigned& t : shadowMap_)
    if (t) glDeleteTextures(1, &t);
}

// Stops at the first program that fails to build, or at the first incomplete shadow framebuffer,
// and returns false. What was made by then stays for the destructor to delete.
bool GlMeshPass::Init(std::string* error) {
  if (!shader_.Build(kVertex, kFragment,
                     {{kPos, "aPosition"},
                      {kNormal, "aNormal"},
                      {kModel, "iModel0"},
                      {kModel + 1, "iModel1"},
                      {kModel + 2, "iModel2"},
                      {kModel + 3, "iModel3"},
                      {kColor, "iColor"},
                      {kLayers, "iLayers"},
                      {kTiling, "iTiling"}},
                     error) ||
      !depth_.Build(kDepthVertex, kDepthFragment,
                    {{kPos, "aPosition"},
                     {kModel, "iModel0"},
                     {kModel + 1, "iModel1"},
                     {kModel + 2, "iModel2"},
                     {kModel + 3, "iModel3"}},
                    error) ||
      !sky_.Build(kSkyVertex, kSkyFragment, {}, error))
    return false;
  uViewProj_ = shader_.Uniform("uViewProj");
  uShadowMatrix_ = shader_.Uniform("uShadowMatrix");
  uSunDir_ = shader_.Uniform("uSunDir");
  uSunColor_ = shader_.Uniform("uSunColor");
  uSkyAmbient_ = shader_.Uniform("uSkyAmbient");
  uGroundAmbient_ = shader_.Uniform("uGroundAmbient");
  uFogColor_ = shader_.Uniform("uFogColor");
  uFog_ = shader_.Uniform("uFog");
  uCamera_ = shader_.Uniform("uCamera");
  uShadowOn_ = shader_.Uniform("uShadowOn");
  uTextures_ = shader_.Uniform("uTextures");
  uShadowMap_ = shader_.Uniform("uShadowMap");
  uLightCount_ = shader_.Uniform("uLightCount");
  uLightPos_ = shader_.Uniform("uLightPos");
  uLightColor_ = shader_.Uniform("uLightColor");
  uDepthMatrix_ = depth_.Uniform("uShadowMatrix");
  uSkyInverse_ = sky_.Uniform("uInverse");
  uSkyCamera_ = sky_.Uniform("uCamera");
  uSkyTop_ = sky_.Uniform("uTop");
  uSkyHorizon_ = sky_.Uniform("uHorizon");
  uSkySun_ = sky_.Uniform("uSun");
  uSkySunColor_ = sky_.Uniform("uSunColor");

  glGenBuffers(1, &instanceVbo_);
  // The sky has no attributes, but a core profile still refuses to draw without a vertex array
  // bound.
  glGenVertexArrays(1, &skyVao_);
  // The position in meshes_ is the shape's enum value, which Add and End use to find it again.
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    PrimitiveMesh pm = PrimitiveMesh::Build(static_cast<PrimitiveShape>(s));
    Mesh& m = meshes_[static_cast<std::size_t>(s)];
    m.indexCount = static_cast<int>(pm.indices.size());
    m.opaque.reserve(64);
    m.casters.reserve(64);
    m.order.reserve(64);
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.vertices.size() * sizeof(MeshVertex)),
                 pm.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it has to be made while that array is bound. Draw
    // then needs no index buffer of its own, only the matching 16-bit index type.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(pm.indices.size() * sizeof(std::uint16_t)),
                 pm.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(kPos);
    glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // A divisor of 1 advances these once per instance instead of once per vertex. Their pointers
    // are set later by Upload, when there is data.
    for (GLuint i = kModel; i <= kTiling; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
  }

  // Without copies between textures every caster is drawn each frame.
  canCopy_ = glCopyImageSubData != nullptr;
  // One texture more than the ring that frames cycle through, to leave room for the still map.
  // kStillMap must lie outside the ring, or a frame's own casters would be drawn into it.
  for (int i = 0; i <= kShadowRing; ++i) {
    glGenTextures(1, &shadowMap_[i]);
    glBindTexture(GL_TEXTURE_2D, shadowMap_[i]);
    // 16-bit depth still tells apart a few millimetres over the map's depth, and a software
    // GL writes and copies half the bytes of 24-bit depth (32-bit float depth is several
    // times slower again).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a texture read return the result of the depth test, as sampler2DShadow requires: lit
    // when the surface is no farther from the sun than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_[i], 0);
    // Without a colour attachment the draw and read buffers must be off before the completeness
    // check, which may fail otherwise.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      *error = "the shadow map's framebuffer is incomplete";
      return false;
    }
  }
  return true;
}

// Empties the lists but keeps their memory for the next frame. stillDrawn is left alone, because
// it describes what the still map holds and is compared with the new list in End.
void GlMeshPass::Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
                       const Vector3& cameraForward, const SceneLighting& l, int width,
                       int height) {
  for (Mesh& m : meshes_) {
    m.opaque.clear();
    m.casters.clear();
    m.stillCasters.clear();
    m.order.clear();
  }
  clear_.clear();
  kept_ = 0;
  camera_ = cameraPosition;
  viewProj_ = viewProj;
  lighting_ = l;
  width_ = width;
  height_ = height;
  const ShadowFit fit = FitShadow(viewProj.Inverse(), cameraPosition, cameraForward);
  // The map's centre snaps to a coarse grid so it holds still while the view moves a
  // little; it is made wider by the most the snap can move it off the view's sphere.
  constexpr float kSnapShare = 1.4143f * 2 * kShadowSnapTexels / kShadowSize;
  // If the snap could shift the centre by a tenth of the radius, a view sphere of 90 m would get a
  // map radius of 100: shifted by 10, it still covers the 90. The factor 1.4143 is the diagonal of
  // a step on both map axes.
  const float radius = std::ceil(fit.radius / (1 - kSnapShare));
  shadowMatrix_ = ShadowMatrix(l.lightDirection, fit.centre, radius, kShadowDepth);
  // Add tests against these two volumes, so it must not run before Begin.
  view_ = Frustum(viewProj);
  shadowBox_ = Frustum(shadowMatrix_);
}

void GlMeshPass::Add(PrimitiveShape shape, const Matrix4x4& model, const Color& color,
                     const MaterialLook& look, bool still) {
  if (color.a <= 0.001f) return;
  // What neither the view nor the sun's map reaches would only be clipped by the GL, after
  // its vertices were shaded.
  const Vector3 half = HalfExtents(shape);
  // The two tests are independent: a tower behind the camera can still throw its shadow into view,
  // and is then kept as a caster only.
  const bool seen = view_.Overlaps(model, half);
  // Anything more transparent than this is blended and casts no shadow.
  const bool opaque = color.a >= 0.999f;
  const bool casts = opaque && lighting_.shadows && shadowBox_.Overlaps(model, half);
  if (!seen && !casts) return;
  ++kept_;
  Instance inst;
  // Instances are uploaded as raw bytes and compared with memcmp, so a field added to Instance has
  // to be filled here as well.
  std::memcpy(inst.model, model.m, sizeof inst.model);
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = color.a;
  std::memcpy(inst.layers, look.layers, sizeof inst.layers);
  std::memcpy(inst.tiling, look.tiling, sizeof inst.tiling);
  Mesh& mesh = meshes_[static_cast<std::size_t>(shape)];
  // Without texture copies the still map is not used, so still objects join the casters drawn
  // every frame.
  if (casts) (still && canCopy_ ? mesh.stillCasters : mesh.casters).push_back(inst);
  if (!seen) return;
  const Vector3 centre{model.m[12], model.m[13], model.m[14]};
  // The squared distance to the object's origin sorts the same as the distance and saves a root.
  const float depth = (centre - camera_).sqrMagnitude();
  if (opaque) {
    // The size before the push is the index the instance is about to get, so these two lines must
    // keep their order. End sorts the small entries and not the large instances.
    mesh.order.push_back({depth, static_cast<std::uint32_t>(mesh.opaque.size())});
    mesh.opaque.push_back(inst);
    return;
  }
  clear_.push_back({inst, shape, depth});
}

// Fills the shared instance buffer from its start and points the shape's attributes at it. The
// contents last only until the next call, so the draw has to follow at once.
void GlMeshPass::Upload(Mesh& mesh, const Instance* data, std::size_t count) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (count > instanceCapacity_) {
    // Grows to at least double, so that slowly rising counts do not reallocate each time: from
    // 100, a need for 150 gives 200 and a need for 500 gives 500.
    instanceCapacity_ = std::max(count, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Instance)), data);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  // One location per matrix column, 16 bytes apart.
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, model) + i * 16));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, color)));
  glVertexAttribPointer(kLayers, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, layers)));
  glVertexAttribPointer(kTiling, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, tiling)));
}

// Draws with whatever program and framebuffer are bound, which lets the depth and the shaded
// passes share it. `count` instances must be readable at `data`.
void GlMeshPass::Draw(Mesh& mesh, const Instance* data, std::size_t count) {
  Upload(mesh, data, count);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
  ++draws_;
}

// Compares bit for bit, so the same objects added in another order, or a still object with a new
// tint, also count as a change and cause a redraw. That costs time but not correctness.
bool GlMeshPass::StillMapCurrent() const {
  if (!stillValid_ || std::memcmp(stillMatrix_.m, shadowMatrix_.m, sizeof stillMatrix_.m) != 0)
    return false;
  // Sizes are compared first, so that memcmp reads no further than both lists reach.
  for (const Mesh& m : meshes_)
    if (m.stillCasters.size() != m.stillDrawn.size() ||
        (!m.stillCasters.empty() && std::memcmp(m.stillCasters.data(), m.stillDrawn.data(),
                                                m.stillCasters.size() * sizeof(Instance)) != 0))
      return false;
  return true;
}

// Relies on DrawShadows having set the viewport, the depth program and its matrix.
void GlMeshPass::DrawStillMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[kStillMap]);
  glClear(GL_DEPTH_BUFFER_BIT);
  for (Mesh& m : meshes_) {
    if (!m.stillCasters.empty()) Draw(m, m.stillCasters.data(), m.stillCasters.size());
    // Empty lists are recorded too. Otherwise a shape whose last still caster has gone would
    // differ from its record in every later frame.
    m.stillDrawn.assign(m.stillCasters.begin(), m.stillCasters.end());
  }
  stillMatrix_ = shadowMatrix_;
  stillValid_ = true;
  ++stillDraws_;
}

// Draws this frame's sun map and returns the index of the map to shade with, normally the one
// drawn the frame before. Shadows of moving things therefore trail by a frame.
int GlMeshPass::DrawShadows(ShadowCaster* caster) {
  const int drawn = shadowNext_;
  shadowNext_ = (shadowNext_ + 1) % kShadowRing;
  // Kept per map, because the map is sampled a frame later, when shadowMatrix_ may already have
  // changed.
  shadowMatrices_[static_cast<std::size_t>(drawn)] = shadowMatrix_;
  glViewport(0, 0, kShadowSize, kShadowSize);
  // Flat shapes such as quads must cast a shadow from either side, so back faces are drawn too.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the sun, which keeps surfaces from shadowing
  // themselves through rounding.
  glPolygonOffset(2.0f, 4.0f);
  depth_.Use();
  glUniformMatrix4fv(uDepthMatrix_, 1, GL_FALSE, shadowMatrix_.m);
  // Most of the city stands still: its depth is drawn once and copied, which costs a
  // software GL a fraction of drawing it.
  if (canCopy_) {
    if (!StillMapCurrent()) DrawStillMap();
    const unsigned map = shadowMap_[static_cast<std::size_t>(drawn)];
    // The copy overwrites the whole map and so takes the place of a clear. It has to come before
    // the moving casters, which are then depth-tested against the still ones.
    glCopyImageSubData(shadowMap_[kStillMap], GL_TEXTURE_2D, 0, 0, 0, 0, map, GL_TEXTURE_2D, 0, 0,
                       0, 0, kShadowSize, kShadowSize, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[static_cast<std::size_t>(drawn)]);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[static_cast<std::size_t>(drawn)]);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  for (Mesh& m : meshes_)
    if (!m.casters.empty()) Draw(m, m.casters.data(), m.casters.size());
  // The extra caster draws while the map, its viewport and the depth offset are still set. It may
  // change the program, as End selects its own afterwards.
  if (caster) caster->DrawDepth(shadowMatrix_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glViewport(0, 0, width_, height_);
  glEnable(GL_CULL_FACE);
  // The frame is shaded with the map before this one while there is one.
  const int use = shadowReady_ >= 0 ? shadowReady_ : drawn;
  // Set after `use` is chosen: the first frame draws map 0 and uses it, the second draws map 1 and
  // still uses map 0.
  shadowReady_ = drawn;
  return use;
}

// Leaves the sky program selected, so the caller has to select its own again.
void GlMeshPass::DrawSky() {
  const SceneLighting& l = lighting_;
  sky_.Use();
  const Matrix4x4 inverse = viewProj_.Inverse();
  glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, inverse.m);
  glUniform3f(uSkyCamera_, camera_.x, camera_.y, camera_.z);
  glUniform3f(uSkyTop_, l.skyColor.r, l.skyColor.g, l.skyColor.b);
  glUniform3f(uSkyHorizon_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
  const Vector3 dir = l.lightDirection.normalized();
  glUniform3f(uSkySun_, dir.x, dir.y, dir.z);
  // Only the brightness of the sun's light counts here, not its hue: (1, 1, 1) gives 0.5, and sums
  // of 6 or more give 1.
  const float glow = std::min(1.0f, (l.lightColor.r + l.lightColor.g + l.lightColor.b) / 6);
  glUniform3f(uSkySunColor_, glow, glow * 0.95f, glow * 0.85f);
  glDepthMask(GL_FALSE);
  // The sky lies exactly at the cleared depth of 1, which GL_LESS would reject. Depth writes are
  // off, so it leaves the buffer as it was.
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++draws_;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

// The order matters: shadows first because they switch framebuffer and program, then opaque
// shapes, the sky in the gaps, and transparent shapes last, since they blend with what is already
// there.
void GlMeshPass::End(unsigned textureArray, ShadowCaster* caster) {
  const SceneLighting& l = lighting_;
  // Stays 0 without shadows, which is still a valid index for the lookups below. In that case
  // shadowReady_ is reset, so that turning shadows on again does not shade with an outdated map.
  int shadowMap = 0;
  if (l.shadows)
    shadowMap = DrawShadows(caster);
  else
    shadowReady_ = -1;
  shadowUsed_ = l.shadows ? shadowMap_[static_cast<std::size_t>(shadowMap)] : 0;
  shadowMatrixUsed_ = shadowMatrices_[static_cast<std::size_t>(shadowMap)];

  shader_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj_.m);
  glUniformMatrix4fv(uShadowMatrix_, 1, GL_FALSE,
                     shadowMatrices_[static_cast<std::size_t>(shadowMap)].m);
  const Vector3 dir = l.lightDirection.normalized();
  glUniform3f(uSunDir_, dir.x, dir.y, dir.z);
  glUniform3f(uSunColor_, l.lightColor.r, l.lightColor.g, l.lightColor.b);
  glUniform3f(uSkyAmbient_, l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
  glUniform3f(uGroundAmbient_, l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
  glUniform3f(uFogColor_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
  glUniform2f(uFog_, l.fogStart, l.fogEnd);
  glUniform3f(uCamera_, camera_.x, camera_.y, camera_.z);
  glUniform1f(uShadowOn_, l.shadows ? 1.0f : 0.0f);
  float pos[kMaxPointLights * 4], col[kMaxPointLights * 3];
  // Clamped at both ends, so that a bad count cannot run past the arrays.
  const int count = std::clamp(l.pointCount, 0, kMaxPointLights);
  for (int i = 0; i < count; ++i) {
    const PointLightData& p = l.points[static_cast<std::size_t>(i)];
    pos[i * 4] = p.position.x;
    pos[i * 4 + 1] = p.position.y;
    pos[i * 4 + 2] = p.position.z;
    // The shader divides by the range, so it must not be zero.
    pos[i * 4 + 3] = std::max(p.range, 0.1f);
    const Color c = Linear(p.color);
    col[i * 3] = c.r;
    col[i * 3 + 1] = c.g;
    col[i * 3 + 2] = c.b;
  }
  glUniform1i(uLightCount_, count);
  if (count > 0) {
    glUniform4fv(uLightPos_, count, pos);
    glUniform3fv(uLightColor_, count, col);
  }
  // The two samplers have different types and must not share a texture unit, or the GL refuses to
  // draw. They are set even when shadows are off.
  glUniform1i(uTextures_, 0);
  glUniform1i(uShadowMap_, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_[static_cast<std::size_t>(shadowMap)]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);

  // Nearest first, so that the depth test spares the shading of what lies behind.
  for (Mesh& m : meshes_) {
    if (m.opaque.empty()) continue;
    std::sort(m.order.begin(), m.order.end());
    // One scratch list serves every shape, as Upload hands its contents to the GL before the next
    // shape clears it.
    sorted_.clear();
    for (const auto& [depth, index] : m.order) sorted_.push_back(m.opaque[index]);
    Draw(m, sorted_.data(), sorted_.size());
  }
  // The sky last among the opaque, only where nothing stands in front of it.
  if (l.sky) {
    DrawSky();
    // Uniform values belong to their program, so those set above still hold and only the selection
    // is restored.
    shader_.Use();
  }
  if (!clear_.empty()) {
    // Farthest first, because blending is only right over what lies behind.
    std::sort(clear_.begin(), clear_.end(),
              [](const Clear& a, const Clear& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent shapes are still hidden by opaque ones but do not write depth, so they cannot
    // cut each other out.
    glDepthMask(GL_FALSE);
    // One draw per instance keeps the back-to-front order across shapes.
    for (const Clear& c : clear_) Draw(meshes_[static_cast<std::size_t>(c.shape)], &c.instance, 1);
    // Must be on again before the next frame, since clearing the depth buffer obeys this mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Leaves unit 0 active, the GL's default, for code that binds textures without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

}  // namespace dt
