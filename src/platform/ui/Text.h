#pragma once
// A line or block of text. With rich text on, <b>…</b> marks bold spans; the renderer
// splits the string with ParseRichText.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/ui/Graphic.h"

namespace dt {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAnchor> {
  static std::vector<std::string> Get() {
    return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  }
};

class Text final : public Graphic {
 public:
  std::string text;
  const Font* font = nullptr;  // nullptr: the default font
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool richText = true;
  float lineSpacing = 1;

  // One span of characters drawn alike: text.substr(begin, length).
  struct Run {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool bold = false;
    bool operator==(const Run&) const = default;
  };
  // Splits `s` into runs, dropping the <b> and </b> tags (an unmatched </b> stays as
  // text; an unclosed <b> lasts to the end). Reuses `out`'s storage.
  static void ParseRichText(std::string_view s, bool baseBold, std::vector<Run>& out);
  // The characters that would be shown, tags removed.
  static std::string StripTags(std::string_view s);

  static void Describe(Meta<Text>& m);
};

}  // namespace dt
