/*
 * Reads the back buffer into a tightly packed, opaque RGBA image with its top row first, and
 * encodes such an image as a PNG, which needs no GL.
 */
#include "platform/render/gl/Screenshot.h"

#include <GL/glew.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/core/Log.h"

namespace dt {

void CaptureFrame(int width, int height, FrameImage* out) {
  out->width = width;
  out->height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  out->rgba.resize(row * static_cast<std::size_t>(height));
  // Rows must have no padding to match row; an alignment of 8 set earlier would pad odd widths
  // past the end of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out->rgba.data());
  // GL rows run bottom to top.
  std::vector<std::uint8_t> tmp(row);
  // Swaps each row with its mirror: of 5 rows, 0 and 4 then 1 and 3 trade places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = out->rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = out->rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The frame is opaque whatever alpha the blending left behind.
  for (std::size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 255;
}

bool WritePng(const std::string& path, const FrameImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    *error = "no frame to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    *error = "cannot write " + Log::Printable(path, Log::kMaxShownPath);
    return false;
  }
  return true;
}

}  // namespace dt
