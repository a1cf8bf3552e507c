#include "platform/render/gl/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/core/BoundedFile.h"

namespace dt {

struct FontFace::Info {
  stbtt_fontinfo font;
};

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

namespace {
std::uint32_t U16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}
std::uint32_t U32(const unsigned char* p) {
  return U16(p) << 16 | U16(p + 2);
}
}  // namespace

std::string FontFace::CheckTables(const unsigned char* b, std::size_t size) {
  if (!b || size < 12) return "shorter than a font's table directory";
  const std::uint32_t version = U32(b);
  if (version != 0x00010000 && version != 0x74727565)  // 1.0 or 'true'
    return "not a TrueType font (no TrueType version at byte 0)";
  const std::size_t tables = U16(b + 4);
  if (12 + 16 * tables > size) return "its table directory runs past the end of the file";
  struct Span {
    std::size_t at = 0, length = 0;
    bool found = false;
  };
  Span cmap, head, hhea, hmtx, loca, glyf, maxp;
  for (std::size_t i = 0; i < tables; ++i) {
    const unsigned char* r = b + 12 + 16 * i;
    const std::size_t at = U32(r + 8), length = U32(r + 12);
    const std::string tag(reinterpret_cast<const char*>(r), 4);
    if (at > size || length > size - at)
      return "table '" + tag + "' at byte " + std::to_string(at) + " runs past the end of the file";
    Span* s = tag == "cmap"   ? &cmap
              : tag == "head" ? &head
              : tag == "hhea" ? &hhea
              : tag == "hmtx" ? &hmtx
              : tag == "loca" ? &loca
              : tag == "glyf" ? &glyf
              : tag == "maxp" ? &maxp
                              : nullptr;
    if (s) *s = {at, length, true};
  }
  for (const auto& [span, tag] : {std::pair{&cmap, "cmap"},
                                  {&head, "head"},
                                  {&hhea, "hhea"},
                                  {&hmtx, "hmtx"},
                                  {&loca, "loca"},
                                  {&glyf, "glyf"},
                                  {&maxp, "maxp"}})
    if (!span->found) return std::string("no '") + tag + "' table";
  if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4)
    return "a header table is shorter than its fields";
  const std::size_t glyphs = U16(b + maxp.at + 4), metrics = U16(b + hhea.at + 34);
  if (metrics == 0 || 4 * metrics > hmtx.length) return "'hmtx' is shorter than 'hhea' says";
  // Every glyph's outline must lie inside 'glyf', in order.
  const bool longOffsets = U16(b + head.at + 50) != 0;
  const std::size_t each = longOffsets ? 4 : 2;
  if ((glyphs + 1) * each > loca.length) return "'loca' is shorter than the glyph count says";
  std::size_t last = 0;
  for (std::size_t g = 0; g <= glyphs; ++g) {
    const unsigned char* e = b + loca.at + g * each;
    const std::size_t off = longOffsets ? U32(e) : 2 * std::size_t{U16(e)};
    if (off < last || off > glyf.length)
      return "glyph " + std::to_string(g) + "'s outline lies outside 'glyf'";
    last = off;
  }
  // Each character map must lie inside 'cmap'.
  const std::size_t maps = U16(b + cmap.at + 2);
  if (4 + 8 * maps > cmap.length) return "'cmap' is shorter than its map count says";
  for (std::size_t m = 0; m < maps; ++m) {
    const std::size_t at = U32(b + cmap.at + 4 + 8 * m + 4);
    if (at + 8 > cmap.length) return "character map " + std::to_string(m) + " lies outside 'cmap'";
    const unsigned char* sub = b + cmap.at + at;
    const std::uint32_t format = U16(sub);
    const std::size_t length = format >= 8 ? U32(sub + 4) : U16(sub + 2);
    if (length > cmap.length - at)
      return "character map " + std::to_string(m) + " runs past the end of 'cmap'";
  }
  return {};
}

bool FontFace::Load(const std::string& path, std::string* error) {
  // Far above any real face; a font is held whole in memory while the game runs.
  constexpr std::size_t kMaxFontBytes = 32 * 1024 * 1024;
  std::vector<unsigned char> bytes;
  if (!BoundedFile::ReadBytes(path, kMaxFontBytes, "font", &bytes, error)) return false;
  if (!Parse(std::move(bytes), error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool FontFace::Parse(std::vector<unsigned char> bytes, std::string* error) {
  if (const std::string why = CheckTables(bytes.data(), bytes.size()); !why.empty()) {
    *error = "not a sound TrueType font: " + why;
    return false;
  }
  auto info = std::make_unique<Info>();
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info->font, bytes.data(), offset)) {
    *error = "not a TrueType font";
    return false;
  }
  data_ = std::move(bytes);
  // stb keeps a pointer into the bytes; a moved vector keeps its buffer.
  info->font.data = data_.data();
  info_ = std::move(info);
  stbtt_GetFontVMetrics(&info_->font, &ascent_, &descent_, &lineGap_);
  return true;
}

float FontFace::ScaleForEm(float pixelSize) const {
  return info_ ? stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize) : 0;
}

namespace {
// Punctuation beyond Latin-1 that game text uses.
constexpr char32_t kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                               0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2192};
}  // namespace

bool FontAtlas::Bake(const FontFace& face, int pixelSize) {
  pixelSize_ = pixelSize;
  const float scale = face.ScaleForEm(static_cast<float>(pixelSize));
  ascent_ = static_cast<float>(face.ascent()) * scale;
  descent_ = static_cast<float>(face.descent()) * scale;
  lineHeight_ = static_cast<float>(face.ascent() - face.descent() + face.lineGap()) * scale;

  constexpr int kLatin = 224;
  constexpr int kExtraCount = static_cast<int>(std::size(kExtra));
  stbtt_packedchar latin[kLatin];
  stbtt_packedchar extra[kExtraCount];
  int codepoints[kExtraCount];
  for (int i = 0; i < kExtraCount; ++i) codepoints[i] = static_cast<int>(kExtra[i]);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = kLatin;
  ranges[0].chardata_for_range = latin;
  ranges[1].font_size = ranges[0].font_size;
  ranges[1].array_of_unicode_codepoints = codepoints;
  ranges[1].num_chars = kExtraCount;
  ranges[1].chardata_for_range = extra;

  // The smallest square power of two that holds every glyph.
  for (int side = 128; side <= 4096; side *= 2) {
    pixels_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels_.data(), side, side, 0, 1, nullptr)) return false;
    const int ok = stbtt_PackFontRanges(&pc, face.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    width_ = height_ = side;
    auto box = [side](const stbtt_packedchar& p) {
      const float inv = 1.0f / static_cast<float>(side);
      GlyphBox g;
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      g.u0 = p.x0 * inv;
      g.v0 = p.y0 * inv;
      g.u1 = p.x1 * inv;
      g.v1 = p.y1 * inv;
      g.advance = p.xadvance;
      return g;
    };
    for (int i = 0; i < kLatin; ++i) latin_[static_cast<std::size_t>(i)] = box(latin[i]);
    extra_.clear();
    for (int i = 0; i < kExtraCount; ++i) extra_.push_back({kExtra[i], box(extra[i])});
    missing_ = latin_['?' - 32];
    return true;
  }
  pixels_.clear();
  return false;
}

const GlyphBox& FontAtlas::Glyph(char32_t cp) const {
  if (cp >= 32 && cp < 256) return latin_[cp - 32];
  for (const auto& [c, g] : extra_)
    if (c == cp) return g;
  return missing_;
}

bool FontLibrary::Load(const std::string& regular, const std::string& bold, std::string* error) {
  if (!regular_.Load(regular, error)) return false;
  std::string boldError;
  // Without the bold face, bold text falls back to the regular one.
  if (!bold_.Load(bold, &boldError)) *error = boldError;
  return true;
}

FontAtlas& FontLibrary::Get(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, kMaxBakedSize);
  if (!bold_.loaded()) bold = false;
  const int key = pixelSize * 2 + (bold ? 1 : 0);
  for (const auto& [k, atlas] : index_)
    if (k == key) return *atlas;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->Bake(bold ? bold_ : regular_, pixelSize);
  FontAtlas& ref = *atlas;
  atlases_.push_back(std::move(atlas));
  index_.push_back({key, &ref});
  return ref;
}

// --- layout ----------------------------------------------------------------------------

namespace {
// Next code point of UTF-8 text; malformed bytes read as U+FFFD, one byte at a time.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return 0xFFFD;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  return cp;
}

}  // namespace

void TextLayout::Parse(FontLibrary& fonts, std::string_view text, const TextStyle& style) {
  chars_.clear();
  runs_.clear();
  if (style.richText)
    Text::ParseRichText(text, style.bold, runs_);
  else
    runs_.push_back({0, text.size(), style.bold});
  const int px = std::max(1, static_cast<int>(std::lround(style.fontSize)));
  for (const Text::Run& run : runs_) {
    const FontAtlas& atlas = fonts.Get(run.bold, px);
    const float scale = style.fontSize / static_cast<float>(atlas.pixelSize());
    std::string_view part = text.substr(run.begin, run.length);
    for (std::size_t i = 0; i < part.size();)
      chars_.push_back({NextCodePoint(part, i), &atlas, scale});
  }
}

void TextLayout::Layout(FontLibrary& fonts, std::string_view text, const TextStyle& style,
                        float width, float height, std::vector<PlacedGlyph>& out) {
  out.clear();
  lines_.clear();
  textWidth_ = textHeight_ = 0;
  if (!fonts.loaded() || text.empty()) return;
  Parse(fonts, text, style);

  auto advance = [&](const Char& c) {
    return c.cp == '\n' ? 0.0f : c.atlas->Glyph(c.cp).advance * c.scale;
  };
  const bool wrap = style.wrap && width > 0;
  std::size_t begin = 0, lastSpace = SIZE_MAX;
  float lineWidth = 0;
  auto finish = [&](std::size_t end, std::size_t next) {
    Line line{begin, end, 0, 0, 0};
    for (std::size_t k = begin; k < end; ++k) line.width += advance(chars_[k]);
    // Trailing spaces do not count towards alignment.
    for (std::size_t k = end; k > begin && chars_[k - 1].cp == ' '; --k)
      line.width -= advance(chars_[k - 1]);
    lines_.push_back(line);
    begin = next;
    lastSpace = SIZE_MAX;
    lineWidth = 0;
    for (std::size_t k = begin; k < next; ++k) lineWidth += advance(chars_[k]);
  };
  for (std::size_t k = 0; k < chars_.size(); ++k) {
    const Char& c = chars_[k];
    if (c.cp == '\n') {
      finish(k, k + 1);
      continue;
    }
    const float a = advance(c);
    if (wrap && c.cp != ' ' && lineWidth + a > width + 0.01f && k > begin) {
      if (lastSpace != SIZE_MAX && lastSpace >= begin) {
        finish(lastSpace, lastSpace + 1);
        lineWidth = 0;
        for (std::size_t j = begin; j < k; ++j) lineWidth += advance(chars_[j]);
      } else {
        finish(k, k);  // one word wider than the box breaks where it overflows
      }
    }
    if (c.cp == ' ') lastSpace = k;
    lineWidth += a;
  }
  finish(chars_.size(), chars_.size());

  // Line metrics come from the largest text on the line (an empty line keeps the base).
  const FontAtlas& base = fonts.Get(style.bold, static_cast<int>(std::lround(style.fontSize)));
  const float baseScale = style.fontSize / static_cast<float>(base.pixelSize());
  for (Line& line : lines_) {
    line.ascent = base.ascent() * baseScale;
    line.height = base.lineHeight() * baseScale;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      line.ascent = std::max(line.ascent, chars_[k].atlas->ascent() * chars_[k].scale);
      line.height = std::max(line.height, chars_[k].atlas->lineHeight() * chars_[k].scale);
    }
    line.height *= style.lineSpacing;
    textWidth_ = std::max(textWidth_, line.width);
    textHeight_ += line.height;
  }

  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  float y = row == 0 ? 0 : row == 1 ? (height - textHeight_) * 0.5f : height - textHeight_;
  for (const Line& line : lines_) {
    float x = column == 0 ? 0 : column == 1 ? (width - line.width) * 0.5f : width - line.width;
    const float baseline = y + line.ascent;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Char& c = chars_[k];
      const GlyphBox& g = c.atlas->Glyph(c.cp);
      if (c.cp != ' ' && g.x1 > g.x0)
        out.push_back({x + g.x0 * c.scale, baseline + g.y0 * c.scale, x + g.x1 * c.scale,
                       baseline + g.y1 * c.scale, g.u0, g.v0, g.u1, g.v1, c.atlas});
      x += g.advance * c.scale;
    }
    y += line.height;
  }
}

}  // namespace dt
