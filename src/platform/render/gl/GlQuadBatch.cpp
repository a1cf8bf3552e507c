/*
 * Collects quads in memory and draws them in runs that share one texture and one view-projection
 * matrix. Quad() appends four vertices, and Flush() uploads them and draws through an index buffer
 * filled once in Init(). Begin() and SetTexture() flush before they change what the queued quads
 * depend on. Blending, depth and culling are not set here and apply as they stand at the flush, so
 * a caller must call Flush() before changing them and after its last quad.
 */
#include "platform/render/gl/GlQuadBatch.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>

namespace dt {

namespace {
// The same numbers go to Build() with the attribute names and to the vertex layout in Init(), so
// both must change together.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2;

const char* kVertex = R"(
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
  outColor = vColor * texture(uTex, vUv);
}
)";

}  // namespace

namespace {
// Leaves the new texture bound, which UploadMaskTexture() relies on to set the swizzle.
GLuint NewTexture(int width, int height, GLint internal, GLenum format, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed. Under the default alignment of 4, a mask 5 pixels wide would be read
  // as 8 bytes a row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}
}  // namespace

unsigned UploadMaskTexture(int width, int height, const std::uint8_t* pixels) {
  GLuint t = NewTexture(width, height, GL_R8, GL_RED, pixels);
  // A mask reads as white with the coverage as alpha, so one shader serves masks and
  // colour sprites.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  return t;
}

unsigned UploadRgbaTexture(int width, int height, const std::uint8_t* pixels) {
  return NewTexture(width, height, GL_RGBA8, GL_RGBA, pixels);
}

// Quads still queued with this texture need a Flush() first, since the batch binds it by number
// when it draws.
void DeleteTexture(unsigned texture) {
  if (texture) glDeleteTextures(1, &texture);
}

GlQuadBatch::~GlQuadBatch() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (white_) glDeleteTextures(1, &white_);
  if (dot_) glDeleteTextures(1, &dot_);
  if (disc_) glDeleteTextures(1, &disc_);
}

bool GlQuadBatch::Init(std::string* error) {
  if (!shader_.Build(kVertex, kFragment, {{kPos, "aPosition"}, {kUv, "aUv"}, {kColor, "aColor"}},
                     error))
    return false;
  uViewProj_ = shader_.Uniform("uViewProj");
  uTex_ = shader_.Uniform("uTex");
  // Quad() takes this capacity as the mark of a full batch.
  vertices_.reserve(static_cast<std::size_t>(kMaxQuads) * 4);

  std::vector<std::uint16_t> indices;
  indices.reserve(static_cast<std::size_t>(kMaxQuads) * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    // Quad 2 starts at vertex 8 and gives 8, 9, 10, 8, 10, 11. The last quad ends at 8191 * 4 + 3
    // = 32767, which fits 16 bits; a larger kMaxQuads must stay within 65535.
    auto b = static_cast<std::uint16_t>(q * 4);
    indices.insert(indices.end(),
                   {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), b,
                    static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)});
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(QuadVertex)),
               nullptr, GL_STREAM_DRAW);
  glGenBuffers(1, &ibo_);
  // The vertex array remembers this binding, so it must be made while vao_ is bound. Flush() binds
  // vao_ and gets the indices with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(kPos);
  glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(QuadVertex, x)));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(QuadVertex, u)));
  glEnableVertexAttribArray(kColor);
  // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(QuadVertex, r)));
  glBindVertexArray(0);

  const std::uint8_t white = 255;
  white_ = UploadMaskTexture(1, 1, &white);
  constexpr int kDot = 32;
  std::vector<std::uint8_t> dot(kDot * kDot);
  for (int y = 0; y < kDot; ++y)
    for (int x = 0; x < kDot; ++x) {
      // Texel centres mapped to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the dot
      // is symmetric.
      float dx = (static_cast<float>(x) + 0.5f) / kDot * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / kDot * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = Mathf::Clamp01(1.0f - r);
      // The cubic flattens the falloff at the centre and the rim. Halfway out, a is 0.5, the curve
      // gives 0.5 and the byte is 128.
      dot[static_cast<std::size_t>(y * kDot + x)] = ToByte(a * a * (3 - 2 * a));
    }
  dot_ = UploadMaskTexture(kDot, kDot, dot.data());
  constexpr int kDisc = 128;
  constexpr float kEdge = 2.0f / kDisc;  // one texel of smoothing
  std::vector<std::uint8_t> disc(kDisc * kDisc);
  for (int y = 0; y < kDisc; ++y)
    for (int x = 0; x < kDisc; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Half a texel inside the rim gives 0.5, or byte 128. Further in exceeds 1 and outside is
      // negative; ToByte() clamps both.
      disc[static_cast<std::size_t>(y * kDisc + x)] = ToByte((1 - r) / kEdge);
    }
  disc_ = UploadMaskTexture(kDisc, kDisc, disc.data());
  return true;
}

void GlQuadBatch::Begin(const Matrix4x4& viewProj) {
  // Pending quads must go out under the old matrix and texture before either is replaced.
  Flush();
  viewProj_ = viewProj;
  texture_ = white_;
}

void GlQuadBatch::SetTexture(unsigned texture) {
  if (texture == texture_) return;
  Flush();
  texture_ = texture;
}

void GlQuadBatch::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       float u0, float v0, float u1, float v1, const Color& color) {
  // Tested before appending, so a quad is never split between two draws and the vector does not
  // grow.
  if (vertices_.size() + 4 > vertices_.capacity()) Flush();
  const std::uint8_t r = ToByte(color.r), g = ToByte(color.g), bl = ToByte(color.b),
                     al = ToByte(color.a);
  vertices_.push_back({a.x, a.y, a.z, u0, v0, r, g, bl, al});
  vertices_.push_back({b.x, b.y, b.z, u1, v0, r, g, bl, al});
  vertices_.push_back({c.x, c.y, c.z, u1, v1, r, g, bl, al});
  vertices_.push_back({d.x, d.y, d.z, u0, v1, r, g, bl, al});
}

void GlQuadBatch::Flush() {
  // An empty batch touches no GL state and counts no draw.
  if (vertices_.empty()) return;
  shader_.Use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj_.m);
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store of just the quads drawn, so the driver need not wait for the previous
  // draw, nor clear a store sized for the most quads on every flush.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  // Four vertices make six indices: three quads are 12 vertices and 18 indices.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  glBindVertexArray(0);
  ++draws_;
  // Clearing keeps the capacity that Quad() measures against.
  vertices_.clear();
}

}  // namespace dt
