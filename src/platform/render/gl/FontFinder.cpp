#include "platform/render/gl/FontFinder.h"

#include <fontconfig/fontconfig.h>

namespace dt {
namespace {

// The file fontconfig picks for a sans face of `weight`; empty when it has none. Matching
// always returns some font, so one the loader cannot read (not TrueType) counts as none.
std::string Match(int weight) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // The font loader reads TrueType outlines.
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  FcChar8* format = nullptr;
  if (match && result == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
      FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
      std::string(reinterpret_cast<const char*>(format)) == "TrueType")
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

FontFinder::Found FontFinder::Find() {
  if (!FcInit())
    return {{},
            {},
            "fontconfig cannot read its configuration (install fontconfig and fonts-dejavu-core)"};
  Found f;
  f.regular = Match(FC_WEIGHT_REGULAR);
  if (f.regular.empty())
    return {{}, {}, "fontconfig finds no TrueType sans font (install fonts-dejavu-core)"};
  // A family without a bold face draws bold text in its regular one.
  f.bold = Match(FC_WEIGHT_BOLD);
  if (f.bold.empty()) f.bold = f.regular;
  return f;
}

}  // namespace dt
