#pragma once
// The scene's way into the window. The cameras draw into a texture, of the window's size or
// smaller (a render scale, for GLs that shade every pixel in software), and this pass
// writes it into the window: blending the pixels along contrasty edges in the edge's own
// direction and leaving flat areas and fine texture untouched (edge smoothing, for GLs
// where multisampling costs too much), and stretching a smaller scene to the window with a
// filtered copy. A smaller scene is smoothed at its own size, where it costs a fraction,
// and the window is written once. The interface is drawn after, sharp.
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
  // Writes the scene into `framebuffer` (bound on return) at `width` x `height`, smoothed
  // when `smooth`, stretched when the sizes differ; depth test off.
  void Resolve(unsigned framebuffer, int width, int height, bool smooth);
  // Frees the scene's texture and framebuffer (the shader stays).
  void Release();

 private:
  GlShader shader_;
  int uFrame_ = -1, uTexel_ = -1;
  void Smooth(unsigned framebuffer);
  // The smoothed copy of a scene smaller than the window, stretched from there.
  unsigned SmoothedTarget();

  unsigned vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  unsigned smoothFbo_ = 0, smoothColor_ = 0;
  int width_ = 0, height_ = 0;
  bool failed_ = false, smoothFailed_ = false;
};

}  // namespace dt
