#pragma once
// The 2D pass: every active canvas in sorting order (creation order breaks ties, as hit
// tests do), each drawn depth first in hierarchy order, so later siblings cover earlier
// ones. Images (solid, sprite, horizontal/vertical/radial fill), text (TrueType, with
// bold spans) and minimaps (the shown minimap marks around their centre) take the colour their
// widget state and canvas groups give them. Screen faders cover it all last.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ComponentKinds.h"
#include "platform/core/Math.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlQuadBatch.h"
#include "platform/ui/MinimapMark.h"

namespace dt {

class World;
class Transform;
class Canvas;
class Image;
class Text;
class MinimapView;
class ScreenFader;
class Sprite;
struct Rect;

class GlUiPass {
 public:
  GlUiPass() = default;
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  // Loads the fonts; false with `error` when the regular face is missing.
  bool Init(const std::string& regularFont, const std::string& boldFont, std::string* error);
  // Frees the textures (atlases, sprites); call with the context current.
  void Shutdown();

  // Draws every canvas of `world` on a `width` x `height` pixel screen through `batch`.
  void Draw(World& world, GlQuadBatch& batch, int width, int height);

  // One bold centred line of `text` in `box` (pixels, origin bottom left), outside any
  // canvas: the labels of the on-screen touch buttons.
  void DrawLabel(GlQuadBatch& batch, std::string_view text, const Rect& box, float fontSize,
                 const Color& color);

  int graphics() const { return graphics_; }
  int glyphs() const { return glyphs_; }
  FontLibrary& fonts() { return fonts_; }

  // The texture of a sprite with a picture file, 0 for a plain colour sprite (the scene's
  // flash sprites draw with it too).
  unsigned SpriteTexture(const Sprite* sprite, int* width, int* height);

 private:
  void DrawTree(const Transform& t, float scale);
  void DrawImage(const Image& image, float scale);
  void DrawText(const Text& text, float scale);
  void DrawMinimap(const MinimapView& view, float scale);
  // Lays out and draws `text` in `r`; returns the glyphs drawn.
  int DrawString(std::string_view text, const TextStyle& style, const Rect& r, const Color& color);
  unsigned AtlasTexture(const FontAtlas& atlas);

  struct SpriteImage {
    unsigned texture = 0;
    int width = 0, height = 0;
  };
  FontLibrary fonts_;
  TextLayout layout_;
  std::vector<PlacedGlyph> placed_;
  std::vector<Canvas*> canvases_;
  std::vector<MinimapMark::Look> marks_;    // shown this frame
  std::vector<const ScreenFader*> faders_;  // fading this frame
  // Every active object's canvas, minimap mark and fader, kept while the world's structure
  // stands.
  std::vector<Canvas*> allCanvases_;
  std::vector<const MinimapMark*> allMarks_;
  std::vector<const ScreenFader*> allFaders_;
  const World* listedWorld_ = nullptr;
  std::uint64_t listedVersion_ = 0;
  ComponentKinds<Image, Text, MinimapView, Canvas, MinimapMark, ScreenFader> kinds_;
  std::vector<Vector2> rim_;
  std::unordered_map<const Sprite*, SpriteImage> sprites_;
  GlQuadBatch* batch_ = nullptr;
  int graphics_ = 0, glyphs_ = 0;
};

// The rim of the fan that shows `amount` (0..1) of a radially filled `r`, starting at
// `origin` (0 bottom, 1 right, 2 top, 3 left): triangles are (centre, rim[i], rim[i + 1]).
// Replaces `rim`'s contents.
void RadialFillRim(const Rect& r, float amount, int origin, bool clockwise,
                   std::vector<Vector2>& rim);

}  // namespace dt
