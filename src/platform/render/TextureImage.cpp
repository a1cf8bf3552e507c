/*
 * Turns picture bytes into tightly packed four-channel pixels of exactly the asked size. Load
 * reads the whole file and hands it to Decode, which checks the picture's dimensions, then
 * decodes, then copies or resamples. Decode reports a bare reason and Load puts the path in front
 * of it. A failed scale leaves `out` already resized, so only a true result makes it usable.
 */
#include "platform/render/TextureImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace dt {

namespace {
// Larger pictures than this are refused before decoding, so a forged header cannot ask for
// gigabytes.
constexpr int kMaxSide = 8192;
}  // namespace

bool TextureImage::Decode(const std::uint8_t* bytes, std::size_t count, int size, TextureImage* out,
                          std::string* error) {
  if (size <= 0 || size > kMaxSide) {
    *error = "bad texture size";
    return false;
  }
  // stb takes the length as an int, so the upper bound keeps the cast below from wrapping.
  if (count == 0 || count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    *error = "empty file";
    return false;
  }
  const int length = static_cast<int>(count);
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(bytes, length, &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide ||
      h > kMaxSide) {
    *error = std::string("not a picture (") +
             (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return false;
  }
  // Asking for 4 channels gives RGBA whatever n reports; the copy and the resize below rely on
  // that layout.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes, length, &w, &h, &n, 4), stbi_image_free);
  if (!pixels) {
    *error = std::string("damaged picture (") + stbi_failure_reason() + ")";
    return false;
  }
  out->size = size;
  out->rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  if (w == size && h == size) {
    std::copy_n(pixels.get(), out->rgba.size(), out->rgba.begin());
    return true;
  }
  // Zero strides mean packed rows; channel 3 is alpha, and colour is filtered in linear light.
  if (!stbir_resize_uint8_srgb(pixels.get(), w, h, 0, out->rgba.data(), size, size, 0, 4, 3, 0)) {
    *error = "cannot scale the picture";
    return false;
  }
  return true;
}

bool TextureImage::Load(const std::string& path, int size, TextureImage* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (!Decode(bytes.data(), bytes.size(), size, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace dt
