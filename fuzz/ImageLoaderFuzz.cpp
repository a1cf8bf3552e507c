// libFuzzer target: picture bytes through the texture decoder. A damaged file is one
// message and no picture; a good one is exactly the square asked for.
#include <cstdint>

#include "platform/render/TextureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kSize = 64;
  dt::TextureImage image;
  std::string error;
  if (!dt::TextureImage::Decode(data, size, kSize, &image, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.size != kSize || image.rgba.size() != std::size_t{kSize} * kSize * 4) __builtin_trap();
  return 0;
}
