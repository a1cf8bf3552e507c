#pragma once
// The OpenGL back end of windowed runs, as a world system drawing in the frame's render
// phase: every enabled camera by depth (its clear colour, then lit meshes, particles as
// billboards, lines and trails), then the UI canvases in sort order. Needs the window's
// GL context current; headless runs never create it.
#include <memory>
#include <string>

#include "platform/core/World.h"

namespace dt {

struct FrameImage;
class TouchControls;

class GlRenderer final : public WorldSystem {
 public:
  explicit GlRenderer(World& world);
  ~GlRenderer() override;

  // Builds shaders, meshes and the font. False with `error` when the context cannot.
  bool Init(std::string* error);
  // Frees every GL object; call while the context is still current. Render draws nothing
  // until the next Init.
  void Shutdown();
  // The drawable size in pixels; follows window resizes.
  void SetViewport(int width, int height);
  // Multisample antialiasing: the frame is drawn into a framebuffer of `samples` samples
  // per pixel and resolved into the window's; 0 or 1 draws straight into the window. Init
  // picks 4 where the GL draws on a graphics card and none under a software GL (four times
  // the shading there). A count the GL cannot give, or a framebuffer it will not complete,
  // falls back to fewer samples or none, with one log line.
  void SetMultisample(int samples);
  int multisample() const;
  // Edge smoothing as a pass over the finished scene (see GlPostPass), for where
  // multisampling costs too much: Init turns it on under a software GL. Multisampling, when
  // on, takes its place.
  void SetEdgeSmoothing(bool on);
  bool edgeSmoothing() const;
  // The 3D scene's size as a share of the window's per axis, from kMinRenderScale to 1:
  // below 1 the cameras draw into a smaller texture that is stretched to the window (see
  // GlPostPass), and the interface is drawn at the window's size. Init picks
  // kSoftwareRenderScale under a software GL, which shades every pixel on the CPU, and 1 on
  // a graphics card. A scale below 1 takes the place of multisampling.
  void SetRenderScale(float scale);
  float renderScale() const;
  static constexpr float kMinRenderScale = 0.25f;
  static constexpr float kSoftwareRenderScale = 0.5f;
  // The touch controls (stick, buttons) to draw over everything; nullptr for none.
  void SetTouchControls(const TouchControls* controls) { touch_ = controls; }

  void Render() override;
  int Order() const override { return 1000; }

  // Reads back the frame just drawn (after Render, before the window presents it).
  void Capture(FrameImage* out) const;

  struct Stats {
    int cameras = 0, meshes = 0, particles = 0, lineSegments = 0, graphics = 0, glyphs = 0,
        drawCalls = 0;
    int culled = 0;          // meshes neither in view nor casting into it, not drawn
    int modelTriangles = 0;  // of the models in view, at the detail they were drawn with
    // Whether the shadows of what stands still were drawn this frame (else reused).
    bool stillShadowDrawn = false;
  };
  const Stats& stats() const { return stats_; }

 private:
  // The canvases and the touch controls over the finished scene, at the window's size.
  void DrawInterface();
  void DrawTouchControls();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
  const TouchControls* touch_ = nullptr;
  Stats stats_;
  int stillShadowDraws_ = 0;
};

}  // namespace dt
