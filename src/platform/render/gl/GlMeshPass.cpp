#include "platform/render/gl/GlMeshPass.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace dt {

namespace {
constexpr GLuint kPos = 0, kNormal = 1, kModel = 2, kColor = 6;

const char* kVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  // For a rotation times a scale, m * (n / s^2) is the inverse-transpose normal.
  vec3 s2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vNormal = m * (aNormal / s2);
  vWorld = world.xyz;
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamera;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse);
  float f = uFog.y > uFog.x
      ? clamp((length(vWorld - uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
  outColor = vec4(mix(lit, uFogColor, f), vColor.a);
}
)";
}  // namespace

GlMeshPass::~GlMeshPass() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool GlMeshPass::Init(std::string* error) {
  if (!shader_.Build(kVertex, kFragment,
                     {{kPos, "aPosition"},
                      {kNormal, "aNormal"},
                      {kModel, "iModel0"},
                      {kModel + 1, "iModel1"},
                      {kModel + 2, "iModel2"},
                      {kModel + 3, "iModel3"},
                      {kColor, "iColor"}},
                     error))
    return false;
  uViewProj_ = shader_.Uniform("uViewProj");
  uLightDir_ = shader_.Uniform("uLightDir");
  uLightColor_ = shader_.Uniform("uLightColor");
  uAmbient_ = shader_.Uniform("uAmbient");
  uFogColor_ = shader_.Uniform("uFogColor");
  uFog_ = shader_.Uniform("uFog");
  uCamera_ = shader_.Uniform("uCamera");

  glGenBuffers(1, &instanceVbo_);
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    PrimitiveMesh pm = PrimitiveMesh::Build(static_cast<PrimitiveShape>(s));
    Mesh& m = meshes_[static_cast<std::size_t>(s)];
    m.indexCount = static_cast<int>(pm.indices.size());
    m.opaque.reserve(64);
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.vertices.size() * sizeof(MeshVertex)),
                 pm.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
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
    for (GLuint i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(kModel + i);
      glVertexAttribDivisor(kModel + i, 1);
    }
    glBindVertexArray(0);
  }
  return true;
}

void GlMeshPass::Begin(const Matrix4x4& viewProj, const Vector3& cameraPosition,
                       const SceneLighting& l) {
  for (Mesh& m : meshes_) m.opaque.clear();
  clear_.clear();
  camera_ = cameraPosition;
  shader_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
  Vector3 dir = l.lightDirection.normalized();
  glUniform3f(uLightDir_, dir.x, dir.y, dir.z);
  glUniform3f(uLightColor_, l.lightColor.r, l.lightColor.g, l.lightColor.b);
  glUniform3f(uAmbient_, l.ambient.r, l.ambient.g, l.ambient.b);
  glUniform3f(uFogColor_, l.fogColor.r, l.fogColor.g, l.fogColor.b);
  glUniform2f(uFog_, l.fogStart, l.fogEnd);
  glUniform3f(uCamera_, cameraPosition.x, cameraPosition.y, cameraPosition.z);
}

void GlMeshPass::Add(PrimitiveShape shape, const Matrix4x4& model, const Color& color) {
  Instance inst;
  std::memcpy(inst.model, model.m, sizeof inst.model);
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = color.a;
  Mesh& mesh = meshes_[static_cast<std::size_t>(shape)];
  if (color.a >= 0.999f) {
    mesh.opaque.push_back(inst);
    return;
  }
  if (color.a <= 0.001f) return;
  Vector3 centre{model.m[12], model.m[13], model.m[14]};
  clear_.push_back({inst, shape, (centre - camera_).sqrMagnitude()});
}

void GlMeshPass::Draw(Mesh& mesh, const Instance* data, std::size_t count) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (count > instanceCapacity_) {
    instanceCapacity_ = std::max(count, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Instance)), data);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Instance, model) + i * 16));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Instance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
  ++draws_;
}

void GlMeshPass::End() {
  shader_.Use();
  for (Mesh& m : meshes_)
    if (!m.opaque.empty()) Draw(m, m.opaque.data(), m.opaque.size());
  if (!clear_.empty()) {
    std::sort(clear_.begin(), clear_.end(),
              [](const Clear& a, const Clear& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // One draw per instance keeps the back-to-front order across shapes.
    for (const Clear& c : clear_) Draw(meshes_[static_cast<std::size_t>(c.shape)], &c.instance, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

}  // namespace dt
