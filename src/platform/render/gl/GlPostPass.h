#pragma once
// Edge smoothing after the scene is drawn, for GLs where multisampling costs too much (a
// software GL shades every sample): the cameras draw into a texture of the window's size,
// and one full-screen pass writes it into the window, blending the pixels along contrasty
// edges in the edge's own direction and leaving flat areas and fine texture untouched. The
// interface is drawn after, sharp.
#include <string>

#include "platform/render/gl/GlShader.h"

namespace dt {

class GlPostPass {
 public:
  GlPostPass() = default;
  ~GlPostPass();
  GlPostPass(const GlPostPass&) = delete;
  GlPostPass& operator=(const GlPostPass&) = delete;

  bool Init(std::string* error);
  // The framebuffer to draw the scene into at this size (made again when the size
  // changes); 0 when the GL will not complete one, after one log line.
  unsigned Target(int width, int height);
  // Writes the smoothed scene into `framebuffer` (bound on return), depth test off.
  void Resolve(unsigned framebuffer);
  // Frees the scene's texture and framebuffer (the shader stays).
  void Release();

 private:
  GlShader shader_;
  int uFrame_ = -1, uTexel_ = -1;
  unsigned vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
};

}  // namespace dt
