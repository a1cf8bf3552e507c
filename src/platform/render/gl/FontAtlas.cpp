/*
 * Loads TrueType faces, bakes them into glyph atlases and lays out text as textured quads.
 * FontFace::Parse walks the font's tables with its own bounds checks before stb_truetype sees the
 * bytes, because that library trusts the offsets it finds. FontLibrary bakes an atlas the first
 * time a size and weight are asked for, and keeps it. TextLayout decodes UTF-8 into characters
 * that point at those atlases, breaks them into lines, measures the lines and then places the
 * glyphs. Its character, run and line lists are members, cleared and refilled by each layout.
 */
#include "platform/render/gl/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/core/BoundedFile.h"

namespace dt {

// Defined here so that stb's type is needed in this source alone.
struct FontFace::Info {
  stbtt_fontinfo font;
};

// Constructor and destructor must come after Info's definition, because destroying the owned Info
// needs the complete type.
FontFace::FontFace() = default;
FontFace::~FontFace() = default;

namespace {
// Font files are big-endian. Neither reader checks bounds; the caller must have done so.
std::uint32_t U16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}
std::uint32_t U32(const unsigned char* p) {
  return U16(p) << 16 | U16(p + 2);
}

// A segment map (format 4) as the lookup reads it: a binary search steered by the header's
// own search fields, then glyph ids reached through each segment's range offset.
std::string CheckSegments(const unsigned char* map, std::size_t length) {
  // The field holds twice the segment count. The caller has already made sure that the map holds
  // 16 + 8 * segments bytes, which covers the arrays read here.
  const std::size_t segments = U16(map + 6) / 2;
  if (segments == 0) return "no segments";
  // Finds the largest power of two not above the segment count, and its logarithm. Five segments
  // give 4 and 2, so the header must say 8, 2 and 2.
  std::size_t power = 1, log = 0;
  while (power * 2 <= segments) {
    power *= 2;
    ++log;
  }
  if (U16(map + 8) != 2 * power || U16(map + 10) != log || U16(map + 12) != 2 * (segments - power))
    return "its search fields do not match its segment count";
  for (std::size_t i = 0; i < segments; ++i) {
    // The end codes start at byte 14, and two padding bytes separate them from the start codes.
    // With five segments the starts begin at byte 26 and the range offsets at byte 46.
    const std::size_t end = U16(map + 14 + 2 * i), start = U16(map + 16 + 2 * segments + 2 * i);
    const std::size_t rangeAt = 16 + 6 * segments + 2 * i, range = U16(map + rangeAt);
    if (start > end) return "segment " + std::to_string(i) + " ends before it starts";
    // A range offset counts from its own position, with two bytes per character after it. At byte
    // 46 with offset 10 and characters 65 to 90, the ids end at 46 + 10 + 50 + 2 = 108. Offset 0
    // means that no id array is used.
    if (range != 0 && rangeAt + range + 2 * (end - start) + 2 > length)
      return "segment " + std::to_string(i) + "'s glyph ids lie outside the map";
  }
  return {};
}

// Glyph outlines as the rasteriser walks them, each inside its own bytes of 'glyf'.
class GlyphCheck {
 public:
  // `offsets` holds one entry more than there are glyphs, the last being the end of the final
  // outline. The state list is sized from offsets_, so offsets_ must stay declared before it.
  GlyphCheck(const unsigned char* glyf, std::vector<std::size_t> offsets)
      : glyf_(glyf), offsets_(std::move(offsets)), state_(offsets_.size() - 1, kUnseen) {}

  std::string Check() {
    for (std::size_t g = 0; g + 1 < offsets_.size(); ++g)
      if (std::string why = Glyph(g, 0); !why.empty())
        return "glyph " + std::to_string(g) + ": " + why;
    return {};
  }

 private:
  enum : unsigned char { kUnseen, kVisiting, kSound };
  // Composite glyphs nest; the rasteriser follows them by recursion.
  static constexpr int kMaxDepth = 8;

  // Marks the glyph while its parts are walked: meeting a kVisiting glyph again means it contains
  // itself. A glyph found sound is remembered, so a part shared by many composites is walked once.
  std::string Glyph(std::size_t g, int depth) {
    if (state_[g] == kSound) return {};
    if (state_[g] == kVisiting || depth > kMaxDepth) return "its parts nest in a loop or too deep";
    state_[g] = kVisiting;
    const std::string why = Outline(g, depth);
    state_[g] = why.empty() ? kSound : kUnseen;
    return why;
  }

  std::string Outline(std::size_t g, int depth) {
    // CheckTables has verified that offsets never decrease and stay inside 'glyf', so this cannot
    // wrap.
    const std::size_t length = offsets_[g + 1] - offsets_[g];
    if (length == 0) return {};  // no outline (a space)
    const unsigned char* p = glyf_ + offsets_[g];
    if (length < 10) return "its outline is shorter than its header";
    // The count is signed; a negative one marks a composite glyph, built from other glyphs.
    const auto contours = static_cast<std::int16_t>(U16(p));
    std::size_t at = 10;
    // Claims the next n bytes of the outline. `at` never passes `length`, so the subtraction
    // cannot wrap, whereas at + n might with a huge n.
    auto take = [&](std::size_t n) {
      if (n > length - at) return false;
      at += n;
      return true;
    };
    if (contours >= 0) {
      const std::size_t n = static_cast<std::size_t>(contours);
      // Two bytes for each contour's last point, plus the two-byte instruction length that is read
      // back below.
      if (!take(2 * n + 2)) return "its contours run past its end";
      std::size_t points = 0;
      for (std::size_t c = 0; c < n; ++c) {
        // Contours store the index of their last point, so ends 3 and 7 mean 4 and then 8 points.
        // Each must exceed the one before, and the last gives the glyph's total.
        const std::size_t end = U16(p + 10 + 2 * c) + std::size_t{1};
        if (end <= points) return "its contours do not end in order";
        points = end;
      }
      if (!take(U16(p + at - 2))) return "its instructions run past its end";
      // Flags (with repeats), then the x and y coordinates the flags say are there.
      std::vector<unsigned char> flags;
      flags.reserve(points);
      // Flags are run-length packed: bit 8 says that a repeat count follows, so a flag with count
      // 3 covers four points. Repeats beyond the last point are cut off.
      while (flags.size() < points) {
        if (!take(1)) return "its flags run past its end";
        const unsigned char f = p[at - 1];
        std::size_t repeat = 1;
        if (f & 8) {
          if (!take(1)) return "its flags run past its end";
          repeat += p[at - 1];
        }
        for (std::size_t r = 0; r < repeat && flags.size() < points; ++r) flags.push_back(f);
      }
      std::size_t coordinates = 0;
      for (unsigned char f : flags) {
        // Bit 2 means a one-byte x; without it, bit 16 means x is unchanged and takes no bytes,
        // otherwise it takes two. Bits 4 and 32 do the same for y, so flag 2 alone costs 1 + 2 = 3
        // bytes.
        coordinates += (f & 2) ? 1 : (f & 16) ? 0 : 2;
        coordinates += (f & 4) ? 1 : (f & 32) ? 0 : 2;
      }
      if (!take(coordinates)) return "its points run past its end";
      return {};
    }
    // One part per turn: flags, glyph number, placement and optional scale. Bit 32 says that
    // another follows.
    for (bool more = true; more;) {
      if (!take(4)) return "a part runs past its end";
      const std::uint32_t f = U16(p + at - 4);
      const std::size_t part = U16(p + at - 2);
      // The rasteriser reads offsets only, never point matching.
      if (!(f & 2)) return "a part is placed by matching points";
      // Bit 1 selects two-byte offsets instead of one-byte ones. The scale adds 2 bytes for a
      // single factor, 4 for separate x and y, or 8 for a full 2 by 2 matrix.
      std::size_t extra = (f & 1) ? 4 : 2;
      extra += (f & 8) ? 2 : (f & 64) ? 4 : (f & 128) ? 8 : 0;
      if (!take(extra)) return "a part runs past its end";
      // offsets_ has one entry more than there are glyphs, so this refuses any part number at or
      // above the glyph count.
      if (part + 1 >= offsets_.size()) return "a part names a glyph the font does not have";
      if (std::string why = Glyph(part, depth + 1); !why.empty()) return why;
      more = (f & 32) != 0;
    }
    return {};
  }

  // Points into the caller's font bytes, which must outlive the check.
  const unsigned char* glyf_;
  std::vector<std::size_t> offsets_;
  std::vector<unsigned char> state_;
};
}  // namespace

// Returns an empty string when the tables hold together, otherwise the first reason to refuse
// them. Each length is tested before the fields behind it are read, so the order of the blocks
// matters.
std::string FontFace::CheckTables(const unsigned char* b, std::size_t size) {
  if (!b || size < 12) return "shorter than a font's table directory";
  const std::uint32_t version = U32(b);
  // Fonts with CFF outlines start with 'OTTO' and collections with 'ttcf', so both are refused
  // here.
  if (version != 0x00010000 && version != 0x74727565)  // 1.0 or 'true'
    return "not a TrueType font (no TrueType version at byte 0)";
  const std::size_t tables = U16(b + 4);
  // The header takes 12 bytes and each entry 16, so ten tables need 172 bytes.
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
    // The rasteriser takes the first table of a name; so does the check.
    if (s && !s->found) *s = {at, length, true};
  }
  for (const auto& [span, tag] : {std::pair{&cmap, "cmap"},
                                  {&head, "head"},
                                  {&hhea, "hhea"},
                                  {&hmtx, "hmtx"},
                                  {&loca, "loca"},
                                  {&glyf, "glyf"},
                                  {&maxp, "maxp"}})
    if (!span->found) return std::string("no '") + tag + "' table";
  // These minimums cover the fixed fields read below, such as the two bytes at 50 in 'head' and at
  // 34 in 'hhea'.
  if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4)
    return "a header table is shorter than its fields";
  const std::size_t glyphs = U16(b + maxp.at + 4), metrics = U16(b + hhea.at + 34);
  // Glyphs with full metrics take four bytes and the rest two: 100 glyphs with 90 metrics need 360
  // + 20 = 380. A font without glyphs is refused too, as metrics may be neither zero nor above the
  // glyph count.
  if (metrics == 0 || metrics > glyphs || 4 * metrics + 2 * (glyphs - metrics) > hmtx.length)
    return "'hmtx' is shorter than 'hhea' and the glyph count say";
  // Every glyph's outline must lie inside 'glyf', in order.
  const bool longOffsets = U16(b + head.at + 50) != 0;
  const std::size_t each = longOffsets ? 4 : 2;
  // One entry more than the glyph count, because an outline ends where the next one begins.
  if ((glyphs + 1) * each > loca.length) return "'loca' is shorter than the glyph count says";
  std::vector<std::size_t> offsets;
  offsets.reserve(glyphs + 1);
  for (std::size_t g = 0; g <= glyphs; ++g) {
    const unsigned char* e = b + loca.at + g * each;
    // The short form stores half the offset, so 150 means byte 300.
    const std::size_t off = longOffsets ? U32(e) : 2 * std::size_t{U16(e)};
    if ((!offsets.empty() && off < offsets.back()) || off > glyf.length)
      return "glyph " + std::to_string(g) + "'s outline lies outside 'glyf'";
    offsets.push_back(off);
  }
  if (std::string why = GlyphCheck(b + glyf.at, std::move(offsets)).Check(); !why.empty())
    return why;
  // Each character map must lie inside 'cmap'.
  const std::size_t maps = U16(b + cmap.at + 2);
  if (4 + 8 * maps > cmap.length) return "'cmap' is shorter than its map count says";
  for (std::size_t m = 0; m < maps; ++m) {
    const std::size_t at = U32(b + cmap.at + 4 + 8 * m + 4);
    // Eight bytes are enough to read the format and either form of the length.
    if (at + 8 > cmap.length) return "character map " + std::to_string(m) + " lies outside 'cmap'";
    const unsigned char* sub = b + cmap.at + at;
    const std::uint32_t format = U16(sub);
    // Formats 12 and 13 keep a 32-bit length at byte 4; formats 0, 4 and 6 keep a 16-bit one at
    // byte 2.
    const std::size_t length = format >= 8 ? U32(sub + 4) : U16(sub + 2);
    if (length > cmap.length - at)
      return "character map " + std::to_string(m) + " runs past the end of 'cmap'";
    // What the lookup reads of each format it knows must fit the map's own length.
    const std::size_t needs = format == 0   ? 6
                              : format == 4 ? 16 + 8 * std::size_t{U16(sub + 6) / 2u}
                              : format == 6 ? 10 + 2 * std::size_t{U16(sub + 8)}
                              : format == 12 || format == 13
                                  ? (length >= 16 ? 16 + 12 * std::size_t{U32(sub + 12)} : 16)
                                  : 0;
    // A format 4 map with five segments needs 16 + 40 = 56 bytes. Formats not listed above need 0
    // and so pass this test.
    if (needs > length)
      return "character map " + std::to_string(m) + " holds less than its header says";
    if (format == 4)
      if (std::string why = CheckSegments(sub, length); !why.empty())
        return "character map " + std::to_string(m) + ": " + why;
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

// The members change only after both the table check and stb's own setup succeed, so a failed call
// leaves a face loaded earlier usable.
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
  // These are in the font's own units; FontAtlas::Bake scales them to pixels.
  stbtt_GetFontVMetrics(&info_->font, &ascent_, &descent_, &lineGap_);
  return true;
}

// Gives 0 while no face is loaded.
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

  // Characters 32 to 255, the same range that Glyph() looks up directly.
  constexpr int kLatin = 224;
  constexpr int kExtraCount = static_cast<int>(std::size(kExtra));
  stbtt_packedchar latin[kLatin];
  stbtt_packedchar extra[kExtraCount];
  int codepoints[kExtraCount];
  for (int i = 0; i < kExtraCount; ++i) codepoints[i] = static_cast<int>(kExtra[i]);
  stbtt_pack_range ranges[2] = {};
  // STBTT_POINT_SIZE makes stb read the size as the em, matching ScaleForEm. A plain number would
  // mean the height from ascent to descent, and glyphs would disagree with the line metrics.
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
    // Stride 0 means tightly packed rows. The one pixel of padding keeps neighbouring glyphs from
    // bleeding into each other when the texture is filtered.
    if (!stbtt_PackBegin(&pc, pixels_.data(), side, side, 0, 1, nullptr)) return false;
    const int ok = stbtt_PackFontRanges(&pc, face.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    // At least one glyph did not fit, so the next side starts again from a blank image.
    if (!ok) continue;
    width_ = height_ = side;
    // Turns stb's record into quad corners relative to the pen, in pixels, and texture coordinates
    // from 0 to 1: pixel 32 in an atlas 128 wide becomes 0.25.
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
    // '?' stands in for characters that were not baked.
    missing_ = latin_['?' - 32];
    return true;
  }
  pixels_.clear();
  return false;
}

// 'A' is 65 and so entry 33. The extra list is short enough to scan in order.
const GlyphBox& FontAtlas::Glyph(char32_t cp) const {
  if (cp >= 32 && cp < 256) return latin_[cp - 32];
  for (const auto& [c, g] : extra_)
    if (c == cp) return g;
  return missing_;
}

// Only the regular face is required. If the bold one fails, the result is still true but `error`
// holds the reason, so a caller should look at both.
bool FontLibrary::Load(const std::string& regular, const std::string& bold, std::string* error) {
  if (!regular_.Load(regular, error)) return false;
  std::string boldError;
  // Without the bold face, bold text falls back to the regular one.
  if (!bold_.Load(bold, &boldError)) *error = boldError;
  return true;
}

FontAtlas& FontLibrary::Get(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, kMaxBakedSize);
  // Done before the key is built, so without a bold face both weights share one atlas.
  if (!bold_.loaded()) bold = false;
  // The lowest bit is the weight: size 16 gives 32 for regular and 33 for bold.
  const int key = pixelSize * 2 + (bold ? 1 : 0);
  for (const auto& [k, atlas] : index_)
    if (k == key) return *atlas;
  auto atlas = std::make_unique<FontAtlas>();
  atlas->Bake(bold ? bold_ : regular_, pixelSize);
  FontAtlas& ref = *atlas;
  // Atlases are held by pointer, so the returned reference, and those kept in laid-out characters,
  // stay valid as the list grows.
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
  // The lead byte tells how many bytes follow; -1 marks a stray continuation byte.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > s.size()) return 0xFFFD;
  // The mask keeps the lead byte's payload bits. For E2 82 AC that leaves 2, and the two following
  // bytes bring it to 0x20AC, the euro sign.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto c = static_cast<unsigned char>(s[i]);
    // `i` still points at the unexpected byte, so the next call reads it as a fresh start.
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
    // Makes up for the atlas having a whole, clamped size: 13.4 uses the atlas for 13 scaled by
    // about 1.03, and a size of 2 uses the smallest, 4, at 0.5.
    const float scale = style.fontSize / static_cast<float>(atlas.pixelSize());
    std::string_view part = text.substr(run.begin, run.length);
    for (std::size_t i = 0; i < part.size();)
      chars_.push_back({NextCodePoint(part, i), &atlas, scale});
  }
}

// Works in three passes, since alignment needs the size of the finished lines: break into lines,
// measure them, place the glyphs. Empty text, or fonts that are not loaded, give no glyphs and a
// size of zero.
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
  // A width of zero or less turns wrapping off.
  const bool wrap = style.wrap && width > 0;
  std::size_t begin = 0, lastSpace = SIZE_MAX;
  float lineWidth = 0;
  // Closes the line [begin, end) and starts the next at `next`. The gap between them drops the
  // newline or space at the break.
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
    // Spaces never cause a break, so they may hang over the edge. The 0.01 absorbs rounding when
    // the box is exactly as wide as its text, and k > begin guarantees each line at least one
    // character.
    if (wrap && c.cp != ' ' && lineWidth + a > width + 0.01f && k > begin) {
      if (lastSpace != SIZE_MAX && lastSpace >= begin) {
        finish(lastSpace, lastSpace + 1);
        lineWidth = 0;
        // The characters after the space move down to the new line, so their width is counted
        // again. With letters 10 wide and a box of 50, "aa bbb" overflows at the last b, and the
        // new line starts with 20 already used.
        for (std::size_t j = begin; j < k; ++j) lineWidth += advance(chars_[j]);
      } else {
        finish(k, k);  // one word wider than the box breaks where it overflows
      }
    }
    if (c.cp == ' ') lastSpace = k;
    lineWidth += a;
  }
  // Closes the last line, which is empty when the text ends in a newline.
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
    // Spacing changes the line's height but not its ascent, so the first baseline stays where it
    // is in top-aligned text.
    line.height *= style.lineSpacing;
    textWidth_ = std::max(textWidth_, line.width);
    textHeight_ += line.height;
  }

  // Alignment values run row by row, three to a row: 5 gives column 2 and row 1, which is right
  // and middle.
  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  // Text taller than the box makes y negative, so centred text spills equally above and below.
  float y = row == 0 ? 0 : row == 1 ? (height - textHeight_) * 0.5f : height - textHeight_;
  for (const Line& line : lines_) {
    float x = column == 0 ? 0 : column == 1 ? (width - line.width) * 0.5f : width - line.width;
    const float baseline = y + line.ascent;
    for (std::size_t k = line.begin; k < line.end; ++k) {
      const Char& c = chars_[k];
      const GlyphBox& g = c.atlas->Glyph(c.cp);
      // Spaces and glyphs without area get no quad, but the pen still moves past them below.
      if (c.cp != ' ' && g.x1 > g.x0)
        out.push_back({x + g.x0 * c.scale, baseline + g.y0 * c.scale, x + g.x1 * c.scale,
                       baseline + g.y1 * c.scale, g.u0, g.v0, g.u1, g.v1, c.atlas});
      x += g.advance * c.scale;
    }
    y += line.height;
  }
}

}  // namespace dt
