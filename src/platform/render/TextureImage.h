#pragma once
// A picture from data/ decoded for the GPU: RGBA8, scaled to a square of the size asked,
// so every surface texture fits one layer of the texture array. Reading is kept apart from
// GL, so it is tested and fuzzed without a context.
#include <cstdint>
#include <string>
#include <vector>

namespace dt {

struct TextureImage {
  int size = 0;  // width and height in pixels
  std::vector<std::uint8_t> rgba;

  // Decodes PNG or JPEG bytes; false with `error` for anything else or a damaged file.
  static bool Decode(const std::uint8_t* bytes, std::size_t count, int size, TextureImage* out,
                     std::string* error);
  static bool Load(const std::string& path, int size, TextureImage* out, std::string* error);
};

}  // namespace dt
