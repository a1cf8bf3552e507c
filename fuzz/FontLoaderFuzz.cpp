// libFuzzer target: font bytes through FontFace::Parse and, for a face that loads, an atlas
// baked from it. The rasteriser trusts every offset in the file, so the table check before
// it is what stands between a damaged font and a read outside it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl/FontAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dt::FontFace face;
  std::string error;
  if (!face.Parse(std::vector<unsigned char>(data, data + size), &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  dt::FontAtlas atlas;
  atlas.Bake(face, 12);
  return 0;
}
