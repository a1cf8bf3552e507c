#pragma once
// A picture from data/ decoded for the GPU: RGBA8, scaled to a square of the size asked,
// so every surface texture fits one layer of the texture array. Reading is kept apart from
// GL, so it is tested and fuzzed without a context.
#include <cstddef>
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
  // A picture file larger than this is refused unread; the game's are far smaller.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
  static bool Load(const std::string& path, int size, TextureImage* out, std::string* error);

  // A picture at its own size (a UI sprite): RGBA8 pixels, `width` by `height`.
  struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  static bool DecodePicture(const std::uint8_t* bytes, std::size_t count, Picture* out,
                            std::string* error);
  static bool LoadPicture(const std::string& path, Picture* out, std::string* error);
};

}  // namespace dt
