/*
 * Splits a string with bold tags into runs in one pass. Runs are offsets into the input rather
 * than copies, so they are only meaningful next to the same string; StripTags joins them back into
 * plain text.
 */
#include "platform/ui/Text.h"

namespace dt {

void Text::ParseRichText(std::string_view s, bool baseBold, std::vector<Run>& out) {
  out.clear();
  int depth = 0;
  std::size_t start = 0;
  // Empty spans give no run. "a<b>b</b>" yields {0, 1, plain} and {4, 1, bold}.
  auto flush = [&](std::size_t end) {
    if (end > start) out.push_back({start, end - start, baseBold || depth > 0});
  };
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 3, "<b>") == 0) {
      // Flush before changing the depth, because the pending text still has the old weight.
      flush(i);
      ++depth;
      i += 3;
      start = i;
    } else if (depth > 0 && s.compare(i, 4, "</b>") == 0) {
      flush(i);
      --depth;
      i += 4;
      start = i;
    } else {
      ++i;
    }
  }
  flush(s.size());
}

std::string Text::StripTags(std::string_view s) {
  std::vector<Run> runs;
  ParseRichText(s, false, runs);
  std::string out;
  for (const Run& r : runs) out.append(s.substr(r.begin, r.length));
  return out;
}

void Text::Describe(Meta<Text>& m) {
  m.inherit<Graphic>();
  m.field("text", &Text::text);
  m.field("font", &Text::font);
  m.field("fontSize", &Text::fontSize);
  m.field("alignment", &Text::alignment);
  m.field("bold", &Text::bold);
  m.field("richText", &Text::richText);
  m.field("lineSpacing", &Text::lineSpacing);
}

REGISTER_COMPONENT(Text);

}  // namespace dt
