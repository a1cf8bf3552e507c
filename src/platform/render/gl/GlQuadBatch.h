#pragma once
// Batches textured, coloured quads (UI rectangles, glyphs, particles, line ribbons) into
// as few draws as possible. The vertex colour multiplies the texture: coverage masks
// (glyphs, the particle dot) read as white with their coverage as alpha, colour sprites as
// themselves. A texture change or a full buffer flushes. Storage is allocated at Init() and reused
// every frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/GlShader.h"

namespace dt {

struct QuadVertex {
  float x, y, z;
  float u, v;
  std::uint8_t r, g, b, a;
};

class GlQuadBatch {
 public:
  GlQuadBatch() = default;
  ~GlQuadBatch();
  GlQuadBatch(const GlQuadBatch&) = delete;
  GlQuadBatch& operator=(const GlQuadBatch&) = delete;

  bool Init(std::string* error);
  // Starts a run of quads under `viewProj` (column-major); flushes what was pending.
  void Begin(const Matrix4x4& viewProj);
  void SetTexture(unsigned texture);
  // Corners in order around the quad; uv (u0, v0) belongs to corner a, (u1, v1) to c.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float u0,
            float v0, float u1, float v1, const Color& color);
  // Axis-aligned rectangle on the z = 0 plane (screen space).
  void Rect(float x0, float y0, float x1, float y1, const Color& color, float u0 = 0, float v0 = 0,
            float u1 = 1, float v1 = 1) {
    Quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, u0, v0, u1, v1, color);
  }
  void Flush();
  // Draw calls issued since the last call (frame statistics).
  int TakeDrawCount() {
    int n = draws_;
    draws_ = 0;
    return n;
  }

  // A 1 x 1 opaque texture for solid colour.
  unsigned whiteTexture() const { return white_; }
  // A soft round dot for particles.
  unsigned dotTexture() const { return dot_; }
  // A solid disc with a smooth edge (markers, on-screen controls).
  unsigned discTexture() const { return disc_; }

 private:
  static constexpr int kMaxQuads = 8192;
  GlShader shader_;
  int uViewProj_ = -1, uTex_ = -1;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned white_ = 0, dot_ = 0, disc_ = 0;
  unsigned texture_ = 0;
  Matrix4x4 viewProj_;
  std::vector<QuadVertex> vertices_;
  int draws_ = 0;
};

// Textures for the batch; call with the GL context current.
unsigned UploadMaskTexture(int width, int height, const std::uint8_t* pixels);
unsigned UploadRgbaTexture(int width, int height, const std::uint8_t* pixels);
void DeleteTexture(unsigned texture);

// A colour as 8-bit channels, clamped.
inline std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

}  // namespace dt
