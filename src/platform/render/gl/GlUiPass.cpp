/*
 * Draws the 2D interface of a world through a quad batch, in window pixels with y upwards. A
 * frame's Draw picks the live canvases, map marks and faders from lists cached per world, walks
 * each canvas's object tree, turns images, texts and maps into textured quads, and lays the faders
 * over the result. Font atlases and sprite pictures become GL textures the first time something
 * needs them and stay until Shutdown. The drawing helpers write to the batch held in batch_, which
 * is set only for the length of a Draw or DrawLabel call, so they must not run outside one.
 */
#include "platform/render/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/TextureImage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/MinimapView.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace dt {

namespace {
constexpr int kRadialSegments = 64;  // per full turn

// The kinds of GlUiPass::kinds_, in its order.
enum UiKind { kNoKind, kImage, kText, kMinimap, kCanvas, kMarker, kFader };

// Canvas units to pixels: position and size both scale, so the canvas origin stays at the window's
// corner.
Rect Scaled(const Rect& r, float s) {
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Color Multiply(Color a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Where the ray from the centre at `angle` (radians, 0 = right, counter-clockwise) leaves r.
Vector2 RimPoint(const Rect& r, float angle) {
  const Vector2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float dx = std::cos(angle), dy = std::sin(angle);
  // A ray almost parallel to an axis never reaches that pair of sides, so the huge distance leaves
  // the choice to the other pair and avoids dividing by zero. For a 200 by 100 rectangle at 45
  // degrees tx is about 141 and ty about 71; the smaller wins and the ray leaves through the top,
  // 50 right of and 50 above the centre.
  const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
  const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}
}  // namespace

// Fills rim with points along the rectangle's edge, from the start angle to the end of the sweep,
// for the caller to join to the centre as a fan. An amount of zero or an empty rectangle leaves
// rim empty. Origin 2, clockwise, amount 0.25 starts at the top middle and ends at the right
// middle, passing the top right corner.
void RadialFillRim(const Rect& r, float amount, int origin, bool clockwise,
                   std::vector<Vector2>& rim) {
  rim.clear();
  amount = Mathf::Clamp01(amount);
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
  // Bottom, right, top, left as angles.
  const float starts[4] = {-Mathf::PI * 0.5f, 0, Mathf::PI * 0.5f, Mathf::PI};
  const float start = starts[std::clamp(origin, 0, 3)];
  const float sweep = 2 * Mathf::PI * amount * (clockwise ? -1.0f : 1.0f);
  // Steps shrink with the amount to keep their angle about the same: 0.25 gives 16 steps, and 0.01
  // still gives one.
  const int steps = std::max(1, static_cast<int>(std::ceil(kRadialSegments * amount)));
  // Corners are added where the sweep passes them, so the slice keeps the rectangle's shape.
  const float corners[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                            std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
  rim.push_back(RimPoint(r, start));
  for (int i = 1; i <= steps; ++i) {
    const float a0 = start + sweep * static_cast<float>(i - 1) / static_cast<float>(steps);
    const float a1 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    for (float c : corners)
      for (int k = -2; k <= 2; ++k) {
        // The sweep can run below -PI or above PI, while atan2 stays within one turn, so each
        // corner is also tried whole turns away.
        const float ca = c + static_cast<float>(k) * 2 * Mathf::PI;
        // The product is negative only when the corner lies strictly between the step's two ends,
        // whichever way the sweep runs.
        if ((ca - a0) * (ca - a1) < 0) rim.push_back(RimPoint(r, ca));
      }
    rim.push_back(RimPoint(r, a1));
  }
}

GlUiPass::~GlUiPass() = default;

bool GlUiPass::Init(const std::string& regularFont, const std::string& boldFont,
                    std::string* error) {
  std::string why;
  if (!fonts_.Load(regularFont, boldFont, &why)) {
    *error = why;
    return false;
  }
  // Load can succeed and still leave a message, so this is logged as information and not returned
  // as an error.
  if (!why.empty()) Log::Info("text: " + why + "; bold text uses the regular face");
  placed_.reserve(1024);
  canvases_.reserve(16);
  return true;
}

void GlUiPass::Shutdown() {
  // The atlases themselves stay loaded. Zeroing the handle makes AtlasTexture upload again on next
  // use instead of binding a deleted texture.
  for (auto& atlas : fonts_.atlases()) {
    DeleteTexture(atlas->texture);
    atlas->texture = 0;
  }
  for (auto& [sprite, image] : sprites_) DeleteTexture(image.texture);
  sprites_.clear();
}

// Uploads the atlas on first use and returns 0 for one without width. Pixels changed after the
// upload do not reach the GL until the handle is 0 again.
unsigned GlUiPass::AtlasTexture(const FontAtlas& atlas) {
  if (!atlas.texture && atlas.width() > 0)
    atlas.texture = UploadMaskTexture(atlas.width(), atlas.height(), atlas.pixels().data());
  return atlas.texture;
}

unsigned GlUiPass::SpriteTexture(const Sprite* sprite, int* width, int* height) {
  // Width and height are left unwritten here, so the caller must give them starting values.
  if (!sprite) return 0;
  // The entry is made before the file is tried, so a sprite that has no file or fails to load
  // keeps texture 0 and is neither read nor logged again each frame.
  auto [it, fresh] = sprites_.try_emplace(sprite);
  if (fresh) {
    const std::string& file = sprite->Text("file");
    if (!file.empty()) {
      // Pictures live in data/; a name that climbs out of it is refused.
      if (file.front() == '/' || file.find("..") != std::string::npos) {
        Log::Error("sprite '" + sprite->name() + "': file '" + file + "' is outside data/");
      } else {
        const std::string path = AssetRegistry::Get().root() + "/" + file;
        TextureImage::Picture picture;
        std::string why;
        if (TextureImage::LoadPicture(path, &picture, &why))
          it->second = {UploadRgbaTexture(picture.width, picture.height, picture.rgba.data()),
                        picture.width, picture.height};
        else
          Log::Error("sprite '" + sprite->name() + "': " + why);
      }
    }
  }
  *width = it->second.width;
  *height = it->second.height;
  return it->second.texture;
}

void GlUiPass::Draw(World& world, GlQuadBatch& batch, int width, int height) {
  graphics_ = glyphs_ = 0;
  batch_ = &batch;
  // The lists hold bare pointers and skip inactive objects, so they are good only while the
  // structure version changes with every such change in the world. Whether a component is enabled
  // is tested each frame below.
  if (listedWorld_ != &world || listedVersion_ != world.structureVersion()) {
    listedWorld_ = &world;
    listedVersion_ = world.structureVersion();
    allCanvases_.clear();
    allMarks_.clear();
    allFaders_.clear();
    // The first of each an object has.
    for (const auto& go : world.objects()) {
      if (go->destroyed() || !go->activeInHierarchy()) continue;
      bool canvas = false, marker = false, fader = false;
      for (const auto& c : go->components()) {
        if (c->destroyed()) continue;
        switch (kinds_.Of(*c)) {
          case kCanvas:
            if (!canvas) allCanvases_.push_back(static_cast<Canvas*>(c.get()));
            canvas = true;
            break;
          case kMarker:
            // A cross-cast: the mark is an interface beside Component.
            if (!marker) allMarks_.push_back(dynamic_cast<const MinimapMark*>(c.get()));
            marker = true;
            break;
          case kFader:
            if (!fader) allFaders_.push_back(static_cast<const ScreenFader*>(c.get()));
            fader = true;
            break;
          default:
            break;
        }
      }
    }
  }
  canvases_.clear();
  marks_.clear();
  faders_.clear();
  for (Canvas* c : allCanvases_)
    if (c->isActiveAndEnabled()) canvases_.push_back(c);
  // Looks are gathered before any canvas is drawn because DrawMinimap reads marks_; a mark that
  // returns false is left out for this frame.
  for (const MinimapMark* m : allMarks_)
    if (MinimapMark::Look look; m->MinimapLook(&look)) marks_.push_back(look);
  for (const ScreenFader* f : allFaders_)
    if (f->isActiveAndEnabled() && f->alpha() > 0) faders_.push_back(f);
  // Lower orders are drawn first and so end up underneath; equal orders go by creation, which
  // keeps the result the same from frame to frame.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().creationOrder() < b->gameObject().creationOrder();
  });
  // Pixels, origin bottom left.
  Matrix4x4 ortho;
  // Maps 0 to width onto -1 to 1: at width 800, x = 400 gives 400 * 2 / 800 - 1 = 0. The lower
  // bound of 1 avoids a division by zero for a window without area.
  ortho.at(0, 0) = 2.0f / static_cast<float>(std::max(1, width));
  ortho.at(1, 1) = 2.0f / static_cast<float>(std::max(1, height));
  ortho.at(2, 2) = -1;
  ortho.at(0, 3) = -1;
  ortho.at(1, 3) = -1;
  batch.Begin(ortho);
  for (Canvas* c : canvases_) DrawTree(c->transform(), c->scaleFactor());
  // Faders come after every canvas, so they cover the interface as well as the scene.
  for (const ScreenFader* f : faders_) {
    Color c = f->color;
    c.a *= f->alpha();
    batch.SetTexture(batch.whiteTexture());
    batch.Rect(0, 0, static_cast<float>(width), static_cast<float>(height), c);
  }
  batch.Flush();
  batch_ = nullptr;
}

// Draws an object's own components in their order, then its children, so children land over their
// parent. An inactive object hides its whole subtree.
void GlUiPass::DrawTree(const Transform& t, float scale) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || go.destroyed()) return;
  for (const auto& c : go.components()) {
    if (!c->isActiveAndEnabled()) continue;
    switch (kinds_.Of(*c)) {
      case kImage:
        DrawImage(static_cast<const Image&>(*c), scale);
        break;
      case kText:
        DrawText(static_cast<const Text&>(*c), scale);
        break;
      case kMinimap:
        DrawMinimap(static_cast<const MinimapView&>(*c), scale);
        break;
      default:
        break;
    }
  }
  for (const Transform* child : t.children()) {
    const auto& kids = child->gameObject().components();
    // A disabled canvas still counts here, and Draw lists only enabled ones, so disabling a nested
    // canvas hides everything under it.
    const bool canvas = std::any_of(kids.begin(), kids.end(), [this](const auto& c) {
      return !c->destroyed() && kinds_.Of(*c) == kCanvas;
    });
    if (canvas) continue;  // sorted on its own
    DrawTree(*child, scale);
  }
}

void GlUiPass::DrawImage(const Image& image, float scale) {
  Color color = image.DrawColor();
  if (image.sprite) color = Multiply(color, image.sprite->color());
  if (color.a <= 0.001f) return;
  const Rect full = Scaled(image.CanvasRect(), scale);
  if (full.width <= 0 || full.height <= 0) return;
  int tw = 0, th = 0;
  const unsigned tex = SpriteTexture(image.sprite, &tw, &th);
  Rect box = full;
  if (tex && image.preserveAspect && tw > 0 && th > 0) {
    // The largest box of the picture's shape that fits, centred.
    const float k =
        std::min(full.width / static_cast<float>(tw), full.height / static_cast<float>(th));
    box.width = static_cast<float>(tw) * k;
    box.height = static_cast<float>(th) * k;
    box.x = full.x + (full.width - box.width) * 0.5f;
    box.y = full.y + (full.height - box.height) * 0.5f;
  }
  // Without a picture the white texture lets the colour show as a plain fill.
  batch_->SetTexture(tex ? tex : batch_->whiteTexture());
  ++graphics_;
  // Texture v runs top to bottom; screen y bottom to top.
  auto uv = [&](Vector2 p, float* u, float* v) {
    *u = (p.x - box.x) / box.width;
    *v = 1 - (p.y - box.y) / box.height;
  };
  if (image.type == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
    std::vector<Vector2>& rim = rim_;
    RadialFillRim(box, image.fillAmount(), image.fillOrigin, image.fillClockwise, rim);
    const Vector2 c = box.center();
    float cu, cv;
    uv(c, &cu, &cv);
    // Written as i + 1 < size because size() - 1 would wrap round on an empty rim.
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
      float u1, v1, u2, v2;
      uv(rim[i], &u1, &v1);
      uv(rim[i + 1], &u2, &v2);
      // A triangle as a quad with two corners at the same place; uv per corner is
      // approximated by the box mapping (exact for solid colour, close for pictures).
      batch_->Quad({c.x, c.y, 0}, {rim[i].x, rim[i].y, 0}, {rim[i + 1].x, rim[i + 1].y, 0},
                   {rim[i + 1].x, rim[i + 1].y, 0}, cu, cv, u2, v2, color);
    }
    return;
  }
  // Texture coordinates are measured against box, not r, so a partial fill crops the picture
  // instead of squeezing it: if r covers the left 40 of a box 100 wide, u runs from 0 to 0.4.
  const Rect r = image.FilledRect(box);
  if (r.width <= 0 || r.height <= 0) return;
  float u0, v0, u1, v1;
  uv(r.min(), &u0, &v0);
  uv(r.max(), &u1, &v1);
  batch_->Rect(r.x, r.y, r.x + r.width, r.y + r.height, color, u0, v0, u1, v1);
}

void GlUiPass::DrawText(const Text& text, float scale) {
  if (text.text.empty()) return;
  const Color color = text.DrawColor();
  if (color.a <= 0.001f) return;
  const Rect r = Scaled(text.CanvasRect(), scale);
  TextStyle style;
  // The size is scaled before layout, so glyphs are placed directly in pixels, like the rectangle.
  style.fontSize = static_cast<float>(std::max(1, text.fontSize)) * scale;
  style.bold = text.bold;
  style.alignment = text.alignment;
  style.richText = text.richText;
  style.lineSpacing = text.lineSpacing;
  const int n = DrawString(text.text, style, r, color);
  if (n == 0) return;
  ++graphics_;
  glyphs_ += n;
}

void GlUiPass::DrawMinimap(const MinimapView& view, float scale) {
  const Rect r = Scaled(view.CanvasRect(), scale);
  if (r.width <= 0 || r.height <= 0) return;
  ++graphics_;
  const Color bg = view.DrawColor();
  if (bg.a > 0.001f) {
    batch_->SetTexture(batch_->whiteTexture());
    batch_->Rect(r.x, r.y, r.x + r.width, r.y + r.height, bg);
  }
  // Without a centre there is nothing to place marks against, and only the background shows.
  const Transform* centre = view.Centre();
  if (!centre) return;
  const float alpha = CanvasGroup::GroupAlpha(view.gameObject());
  const float half = view.markerSize * scale * 0.5f;
  const Vector2 mid = r.center();
  // Dots stay wholly inside the square.
  const float reachX = std::max(0.0f, r.width * 0.5f - half);
  const float reachY = std::max(0.0f, r.height * 0.5f - half);
  auto dot = [&](Vector2 p, float h, Color c) {
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    const float x = mid.x + p.x * reachX, y = mid.y + p.y * reachY;
    batch_->Rect(x - h, y - h, x + h, y + h, c);
  };
  batch_->SetTexture(batch_->discTexture());
  bool arrows = false;
  // Dots first, with the disc texture; pointers wait for a second pass with the white one, which
  // saves switching texture between marks.
  for (const MinimapMark::Look& m : marks_) {
    if (m.at == centre) continue;
    const auto b = view.Place(*centre, m.at->position(), m.pointer);
    if (!b) continue;
    if (b->edge)
      arrows = true;
    else
      dot(b->point, half, m.color);
  }
  // The centre's own mark was skipped above; it is drawn here, larger and after the other dots so
  // that they do not hide it.
  dot({0, 0}, half * 1.3f, view.targetColor);
  if (!arrows) return;
  // Pointers beyond the range: a solid triangle on the rim, its tip outwards.
  batch_->SetTexture(batch_->whiteTexture());
  const float len = half * 2.2f, wide = half * 1.3f;
  for (const MinimapMark::Look& m : marks_) {
    if (m.at == centre) continue;
    const auto b = view.Place(*centre, m.at->position(), m.pointer);
    if (!b || !b->edge) continue;
    Color c = m.color;
    c.a *= alpha;
    if (c.a <= 0.001f) continue;
    const float dx = std::cos(b->angle), dy = std::sin(b->angle);
    // The tip sits on the rim (inside the square's border), the base further in.
    const float tx = mid.x + b->point.x * (r.width * 0.5f - 1),
                ty = mid.y + b->point.y * (r.height * 0.5f - 1);
    const float bx = tx - dx * len, by = ty - dy * len;
    // (-dy, dx) is the pointing direction turned a quarter left, which spreads the base to both
    // sides. At angle 0 with half = 10, the base lies 22 left of the tip and reaches 13 above and
    // below it.
    const Vector3 tip{tx, ty, 0}, left{bx - dy * wide, by + dx * wide, 0},
        right{bx + dy * wide, by - dx * wide, 0};
    batch_->Quad(left, right, tip, tip, 0, 0, 1, 1, c);
  }
}

int GlUiPass::DrawString(std::string_view text, const TextStyle& style, const Rect& r,
                         const Color& color) {
  layout_.Layout(fonts_, text, style, r.width, r.height, placed_);
  // Layout measures glyph y downwards from the top of the rectangle: with top = 50, a glyph from 5
  // to 15 covers 35 to 45 on screen. That is why y1 and v1 go with the lower edge.
  const float top = r.y + r.height;
  for (const PlacedGlyph& g : placed_) {
    // Set per glyph, since neighbouring glyphs may come from different atlases.
    batch_->SetTexture(AtlasTexture(*g.atlas));
    batch_->Rect(r.x + g.x0, top - g.y1, r.x + g.x1, top - g.y0, color, g.u0, g.v1, g.u1, g.v0);
  }
  return static_cast<int>(placed_.size());
}

// Draws one centred bold line for callers outside Draw, with box and fontSize already in pixels.
// It neither begins nor flushes the batch, so the caller does both, and it must not be called
// during Draw because it clears batch_ at the end.
void GlUiPass::DrawLabel(GlQuadBatch& batch, std::string_view text, const Rect& box, float fontSize,
                         const Color& color) {
  TextStyle style;
  style.fontSize = fontSize;
  style.bold = true;
  style.alignment = TextAnchor::MiddleCenter;
  style.wrap = false;
  style.richText = false;
  batch_ = &batch;
  DrawString(text, style, box, color);
  batch_ = nullptr;
}

}  // namespace dt
