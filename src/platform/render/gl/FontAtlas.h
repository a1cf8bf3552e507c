#pragma once
// TrueType text for the 2D pass: font files, glyph atlases baked per face and pixel size
// on first use (a few per game), and the layout of rich text into glyph boxes. CPU only;
// the GL back end uploads each atlas once.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace dt {

class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  // Reads a .ttf file. False with `error` when missing or not a font.
  bool Load(const std::string& path, std::string* error);
  // Takes a font from its bytes; `error` says what is wrong when false.
  bool Parse(std::vector<unsigned char> bytes, std::string* error);
  // Whether every table the rasteriser reads lies inside the file, down to each glyph's
  // outline: it trusts the offsets it finds and has no idea of the file's size. "" when
  // sound, else what is wrong and where.
  static std::string CheckTables(const unsigned char* bytes, std::size_t size);
  bool loaded() const { return !data_.empty(); }
  const unsigned char* data() const { return data_.data(); }
  // Pixels per font unit for an em of `pixelSize`.
  float ScaleForEm(float pixelSize) const;
  // Vertical metrics in font units.
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int lineGap() const { return lineGap_; }

 private:
  struct Info;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// A glyph's box relative to the pen on the baseline (y grows downwards) and its texture
// coordinates in the atlas.
struct GlyphBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

class FontAtlas {
 public:
  // Bakes the Latin-1 range and common punctuation at an em of `pixelSize`.
  bool Bake(const FontFace& face, int pixelSize);
  // The glyph for a code point; '?' for one the atlas lacks.
  const GlyphBox& Glyph(char32_t cp) const;
  int pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineHeight() const { return lineHeight_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<unsigned char>& pixels() const { return pixels_; }

  mutable unsigned texture = 0;  // set by the GL back end on upload

 private:
  int pixelSize_ = 0, width_ = 0, height_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::vector<unsigned char> pixels_;
  std::array<GlyphBox, 224> latin_{};  // U+0020..U+00FF
  std::vector<std::pair<char32_t, GlyphBox>> extra_;
  GlyphBox missing_;
};

// The regular and bold faces with their atlases.
class FontLibrary {
 public:
  static constexpr int kMaxBakedSize = 128;  // larger text scales this atlas up

  bool Load(const std::string& regular, const std::string& bold, std::string* error);
  bool loaded() const { return regular_.loaded(); }
  // The atlas for a face at a pixel size (clamped to 4..kMaxBakedSize), baked on first use.
  FontAtlas& Get(bool bold, int pixelSize);
  // Every atlas baked so far (for upload and release).
  std::vector<std::unique_ptr<FontAtlas>>& atlases() { return atlases_; }

 private:
  FontFace regular_, bold_;
  std::vector<std::unique_ptr<FontAtlas>> atlases_;
  std::vector<std::pair<int, FontAtlas*>> index_;  // key: size * 2 + bold
};

struct TextStyle {
  float fontSize = 14;  // em in pixels
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;      // break lines at spaces to fit the width
  bool richText = true;  // <b>...</b> marks bold spans
  float lineSpacing = 1;
};

struct PlacedGlyph {
  float x0, y0, x1, y1;  // pixels from the box's top-left corner, y downwards
  float u0, v0, u1, v1;
  const FontAtlas* atlas;
};

// Lays text out in a box. Reuses its buffers, so steady text costs no allocation.
class TextLayout {
 public:
  // Replaces `out` with the glyphs of `text` placed in a `width` x `height` box.
  void Layout(FontLibrary& fonts, std::string_view text, const TextStyle& style, float width,
              float height, std::vector<PlacedGlyph>& out);
  // Size of the text laid out by the last call.
  float textWidth() const { return textWidth_; }
  float textHeight() const { return textHeight_; }

 private:
  struct Char {
    char32_t cp;
    const FontAtlas* atlas;
    float scale;  // atlas pixels to layout pixels (text larger than the biggest atlas)
  };
  struct Line {
    std::size_t begin, end;
    float width, ascent, height;
  };
  void Parse(FontLibrary& fonts, std::string_view text, const TextStyle& style);
  std::vector<Char> chars_;
  std::vector<Line> lines_;
  std::vector<Text::Run> runs_;
  float textWidth_ = 0, textHeight_ = 0;
};

}  // namespace dt
