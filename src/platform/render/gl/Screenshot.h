#pragma once
// Reading back the finished frame and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace dt {

struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

// Reads the current back buffer (call after drawing, before presenting).
void CaptureFrame(int width, int height, FrameImage* out);
// False with `error` when the file cannot be written.
bool WritePng(const std::string& path, const FrameImage& image, std::string* error);

}  // namespace dt
