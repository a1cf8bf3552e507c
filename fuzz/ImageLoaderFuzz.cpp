// libFuzzer target: picture bytes through the texture decoder and the sprite picture
// decoder. A damaged file is one message and no picture; a good texture is exactly the
// square asked for, a good sprite picture holds all the pixels its size says.
#include <cstdint>

#include "platform/render/TextureImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kSize = 64;
  dt::TextureImage image;
  std::string error;
  dt::TextureImage::Picture picture;
  std::string why;
  if (dt::TextureImage::DecodePicture(data, size, &picture, &why)) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
      __builtin_trap();
  } else if (why.empty()) {
    __builtin_trap();
  }
  if (!dt::TextureImage::Decode(data, size, kSize, &image, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.size != kSize || image.rgba.size() != std::size_t{kSize} * kSize * 4) __builtin_trap();
  return 0;
}
