/*
 * Keeps an off-screen scene texture and carries the finished picture into another framebuffer by a
 * smoothing draw, a blit, or a smoothing draw at scene size followed by a stretching blit. A
 * caller asks Target() for a framebuffer, draws into it, then calls Resolve(), which reads the
 * texture and size that Target() left behind. A handle of 0 means "not made", so Release() can run
 * at any time and the next Target() builds afresh. The two failure flags outlast Release(), so a
 * GL that refused a framebuffer is not asked again.
 */
#include "platform/render/gl/GlPostPass.h"

#include <GL/glew.h>

#include "platform/core/Log.h"

namespace dt {

namespace {
// One oversized triangle made from the vertex number, with no vertex buffer. Ids 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3), with uv (0,0), (2,0) and (0,2), so the visible square gets uv 0 to 1
// and has no diagonal seam.
const char* kVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The frame holds display colours already (tone mapped, gamma applied), which is what the
// eye sees as contrast. Where the four diagonal neighbours and the pixel differ little in
// brightness the pixel is kept; elsewhere the edge's direction comes from the brightness
// gradient and the pixel becomes the mean of two filtered taps along it. The neighbours
// are fetched unfiltered and the blend is taken everywhere: a software GL runs both sides
// of a branch, so the cheap form is the whole cost.
const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
out vec4 outColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  vec3 centre = texelFetch(uFrame, p, 0).rgb;
  float m = Luma(centre);
  float nw = Luma(texelFetch(uFrame, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float ne = Luma(texelFetch(uFrame, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float sw = Luma(texelFetch(uFrame, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float se = Luma(texelFetch(uFrame, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel * (1.0 / 6.0);
  vec3 blend = 0.5 * (textureLod(uFrame, vUv - dir, 0.0).rgb + textureLod(uFrame, vUv + dir, 0.0).rgb);
  outColor = vec4(hi - lo < max(0.05, hi * 0.125) ? centre : blend, 1.0);
}
)";
// Linear filtering lets the two blend taps land between texels, and the min filter must be set
// because the default one expects mipmaps. Clamping keeps taps at the border from wrapping to the
// opposite side. The pixels are undefined until something is drawn.
unsigned ColourTexture(int width, int height) {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}
}  // namespace

GlPostPass::~GlPostPass() {
  Release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlPostPass::Init(std::string* error) {
  if (!shader_.Build(kVertex, kFragment, {}, error)) return false;
  uFrame_ = shader_.Uniform("uFrame");
  uTexel_ = shader_.Uniform("uTexel");
  // The array holds no attributes, but a core profile context refuses to draw without one bound.
  glGenVertexArrays(1, &vao_);
  return true;
}

// Zeroing the handles makes a second call harmless. The shader and the vertex array do not depend
// on the size and are kept.
void GlPostPass::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (smoothFbo_) glDeleteFramebuffers(1, &smoothFbo_);
  if (smoothColor_) glDeleteTextures(1, &smoothColor_);
  fbo_ = color_ = depth_ = smoothFbo_ = smoothColor_ = 0;
  width_ = height_ = 0;
}

unsigned GlPostPass::Target(int width, int height) {
  if (failed_) return 0;
  if (fbo_ && width_ == width && height_ == height) return fbo_;
  // This also drops the smoothed copy, so SmoothedTarget() makes it again at the new size.
  Release();
  color_ = ColourTexture(width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A refused allocation leaves errors queued; they are drained so that a later check does not
  // take them for its own.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (!complete) {
    Log::Error("scene target: the GL will not draw into a texture; drawing into the window");
    Release();
    failed_ = true;
    return 0;
  }
  // The size is recorded after success, since Smooth() and Resolve() take it as the size of a
  // usable texture.
  width_ = width;
  height_ = height;
  return fbo_;
}

// Takes its size from the last successful Target(), which must come first. Leaves framebuffer 0
// bound; returns 0 on failure.
unsigned GlPostPass::SmoothedTarget() {
  if (smoothFbo_ || smoothFailed_) return smoothFbo_;
  smoothColor_ = ColourTexture(width_, height_);
  glGenFramebuffers(1, &smoothFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("edge smoothing: the GL will not draw into a second texture; stretching without");
    // Only the second pair is freed: the scene in color_ is intact, and Resolve() goes on to
    // stretch it unsmoothed.
    glDeleteFramebuffers(1, &smoothFbo_);
    glDeleteTextures(1, &smoothColor_);
    smoothFbo_ = smoothColor_ = 0;
    smoothFailed_ = true;
  }
  return smoothFbo_;
}

void GlPostPass::Smooth(unsigned framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The viewport is the scene's size because the shader uses gl_FragCoord as a texel address, one
  // to one. That is why Resolve() smooths straight into its destination only when the sizes match.
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  shader_.Use();
  glUniform1i(uFrame_, 0);
  glUniform2f(uTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlPostPass::Resolve(unsigned framebuffer, int width, int height, bool smooth) {
  const bool same = width == width_ && height == height_;
  if (same && smooth) {
    Smooth(framebuffer);
    return;
  }
  // If the smoothed copy cannot be made, the blit reads the scene itself.
  unsigned from = fbo_;
  if (smooth && SmoothedTarget()) {
    Smooth(smoothFbo_);
    from = smoothFbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // The scissor box would also clip a blit.
  glDisable(GL_SCISSOR_TEST);
  // Equal sizes copy texel for texel. Linear filtering is allowed because colour alone is copied;
  // a depth blit would demand nearest.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  // Joins the read and draw bindings again and sets the viewport for whatever is drawn next.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
}

}  // namespace dt
