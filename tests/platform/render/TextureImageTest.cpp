/*
 * Checks that encoded pictures decode to square RGBA images of a requested size, and that bad
 * input gives false with a message. A tiny PNG is encoded in memory, so the decoding tests need no
 * picture on disk. The last test takes its file names from the credits list instead and loads each
 * one it finds.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/render/TextureImage.h"

namespace dt {
namespace {

// A 2 x 2 PNG: red, green / blue, white.
std::vector<std::uint8_t> TinyPng() {
  const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<std::uint8_t> out;
  // The encoder hands its output to a callback, which appends to the vector passed as context. The
  // final 6 is the row stride: two pixels of three bytes.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
      },
      &out, 2, 2, 3, px, 6);
  return out;
}

TEST(TextureImage, DecodesAndScalesToTheLayerSize) {
  const auto png = TinyPng();
  TextureImage img;
  std::string error;
  ASSERT_TRUE(TextureImage::Decode(png.data(), png.size(), 2, &img, &error)) << error;
  ASSERT_EQ(img.rgba.size(), 2u * 2u * 4u);
  EXPECT_EQ(img.rgba[0], 255);  // red, opaque
  EXPECT_EQ(img.rgba[3], 255);
  // The same image object is decoded into again, so the old 16 bytes must give way to 8 * 8 * 4 =
  // 256.
  ASSERT_TRUE(TextureImage::Decode(png.data(), png.size(), 8, &img, &error)) << error;
  EXPECT_EQ(img.size, 8);
  EXPECT_EQ(img.rgba.size(), 8u * 8u * 4u);
}

TEST(TextureImage, RefusesDamagedOrMissingFilesWithAMessage) {
  auto png = TinyPng();
  // A PNG's signature and header chunk fill 33 bytes, so 40 keep the dimensions but lose the
  // pixels.
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
  std::vector<std::uint8_t> garbage(64, 0x5a);
  // A header that claims an enormous picture.
  std::vector<std::uint8_t> huge = png;
  // Byte 16 is the top byte of the big-endian width, so 2 becomes 0x7f000002.
  huge[16] = 0x7f;
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>* bytes;
  } cases[] = {{"truncated", &truncated}, {"garbage", &garbage}, {"huge", &huge}};
  for (const Case& c : cases) {
    TextureImage img;
    std::string error;
    EXPECT_FALSE(TextureImage::Decode(c.bytes->data(), c.bytes->size(), 64, &img, &error))
        << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  TextureImage img;
  std::string error;
  EXPECT_FALSE(TextureImage::Decode(png.data(), 0, 64, &img, &error));
  EXPECT_FALSE(TextureImage::Load("/nonexistent/brick.jpg", 64, &img, &error));
  EXPECT_NE(error.find("/nonexistent/brick.jpg"), std::string::npos);
}

TEST(TextureImage, EveryCommittedTextureLoads) {
  // The curated set must stay readable: a broken import shows here, not in a player's log.
  std::ifstream credits(std::string(DOWNTOWN_DATA_DIR) + "/CREDITS.md");
  ASSERT_TRUE(credits) << "data/CREDITS.md is missing";
  std::string line;
  int checked = 0;
  while (std::getline(credits, line)) {
    const auto at = line.find("data/textures/");
    if (at == std::string::npos) continue;
    // The 5 skips "data/". A line "data/textures/x.jpg CC0" gives "textures/x.jpg"; without a
    // space the rest of the line is taken.
    const std::string file = line.substr(at + 5, line.find(' ', at) - at - 5);
    TextureImage img;
    std::string error;
    EXPECT_TRUE(TextureImage::Load(std::string(DOWNTOWN_DATA_DIR) + "/" + file, 64, &img, &error))
        << error;
    ++checked;
  }
  // Without a minimum, a list whose wording changed would match nothing and still pass.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace dt
