#include "platform/render/TextureImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/core/BoundedFile.h"

namespace dt {

namespace {
// Larger pictures than this are refused before decoding, so a forged header cannot ask for
// gigabytes.
constexpr int kMaxSide = 8192;

// The decoder grows its buffer to the length a PNG chunk claims before it reads the chunk,
// so a few damaged bytes could ask for gigabytes: every chunk must lie inside the file.
std::string PngFault(const std::uint8_t* b, std::size_t n) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < 8 || std::memcmp(b, kSignature, 8) != 0) return {};
  for (std::size_t at = 8; n - at >= 12;) {
    const std::uint32_t length = std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                 std::uint32_t{b[at + 2]} << 8 | b[at + 3];
    if (length > n - at - 12)
      return "damaged picture (the PNG chunk at byte " + std::to_string(at) +
             " is longer than the file)";
    const bool last = std::memcmp(b + at + 4, "IEND", 4) == 0;
    at += 12 + std::size_t{length};
    if (last) break;
  }
  return {};
}
}  // namespace

namespace {
using Pixels = std::unique_ptr<stbi_uc, void (*)(void*)>;

// The picture's pixels as RGBA, checked before the decoder sees more than its header;
// `tooLarge` says what the refused size is (the caller's words for its limit).
Pixels Rgba(const std::uint8_t* bytes, std::size_t count, int* w, int* h,
            const std::string& tooLarge, std::string* error) {
  Pixels none(nullptr, stbi_image_free);
  if (count == 0 || count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    *error = "empty file";
    return none;
  }
  if (std::string why = PngFault(bytes, count); !why.empty()) {
    *error = std::move(why);
    return none;
  }
  const int length = static_cast<int>(count);
  int n = 0;
  if (!stbi_info_from_memory(bytes, length, w, h, &n) || *w <= 0 || *h <= 0 || *w > kMaxSide ||
      *h > kMaxSide) {
    const char* reason = stbi_failure_reason();
    *error = tooLarge + " (" + (reason ? reason : "too large") + ")";
    return none;
  }
  Pixels pixels(stbi_load_from_memory(bytes, length, w, h, &n, 4), stbi_image_free);
  if (!pixels) *error = std::string("damaged picture (") + stbi_failure_reason() + ")";
  return pixels;
}
}  // namespace

bool TextureImage::Decode(const std::uint8_t* bytes, std::size_t count, int size, TextureImage* out,
                          std::string* error) {
  if (size <= 0 || size > kMaxSide) {
    *error = "bad texture size";
    return false;
  }
  int w = 0, h = 0;
  const Pixels pixels = Rgba(bytes, count, &w, &h, "not a picture", error);
  if (!pixels) return false;
  out->size = size;
  out->rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  if (w == size && h == size) {
    std::copy_n(pixels.get(), out->rgba.size(), out->rgba.begin());
    return true;
  }
  if (!stbir_resize_uint8_srgb(pixels.get(), w, h, 0, out->rgba.data(), size, size, 0, 4, 3, 0)) {
    *error = "cannot scale the picture";
    return false;
  }
  return true;
}

bool TextureImage::DecodePicture(const std::uint8_t* bytes, std::size_t count, Picture* out,
                                 std::string* error) {
  int w = 0, h = 0;
  const Pixels pixels =
      Rgba(bytes, count, &w, &h,
           "not a picture of at most " + std::to_string(kMaxSide) + " pixels a side", error);
  if (!pixels) return false;
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels.get(),
                   pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return true;
}

bool TextureImage::LoadPicture(const std::string& path, Picture* out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!BoundedFile::ReadBytes(path, kMaxFileBytes, "picture", &bytes, error)) return false;
  if (!DecodePicture(bytes.data(), bytes.size(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool TextureImage::Load(const std::string& path, int size, TextureImage* out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!BoundedFile::ReadBytes(path, kMaxFileBytes, "picture", &bytes, error)) return false;
  if (!Decode(bytes.data(), bytes.size(), size, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace dt
