// Converts a picture for the game's texture set: any format stb reads, scaled to a square
// of the given size (in linear light, so dark mortar lines stay as dark), written as JPEG
// or PNG by the output's extension. `--sheet` lays several pictures side by side, to look
// at candidates while choosing them.
//   asset_texconv IN OUT SIZE [QUALITY]
//   asset_texconv --sheet OUT TILE IN...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Holds a picture as tightly packed 8-bit rows, w * h * channels bytes, and passes it from loading
// through scaling to writing. Load leaves 3 or 4 channels, and the later steps rely on that. main
// sends one picture straight through, or hands over to Sheet, which loads and scales each picture
// in turn and copies it into one large image. Steps report failure as false, which main turns into
// exit code 1; wrong usage gives 2.
struct Image {
  int w = 0, h = 0, channels = 0;
  std::vector<unsigned char> pixels;
};

bool Load(const char* path, Image* out) {
  int w = 0, h = 0, n = 0;
  // The last 0 asks for the file's own channel count in n: 1 grey, 2 grey with alpha, 3 RGB, 4
  // RGBA.
  unsigned char* data = stbi_load(path, &w, &h, &n, 0);
  if (!data) {
    std::fprintf(stderr, "%s: %s\n", path, stbi_failure_reason());
    return false;
  }
  // Opaque pictures go out as RGB; only a real alpha channel is kept.
  const int keep = (n == 2 || n == 4) ? 4 : 3;
  out->w = w;
  out->h = h;
  out->channels = keep;
  out->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * keep);
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* s = data + static_cast<std::size_t>(i) * n;
    unsigned char* d = out->pixels.data() + static_cast<std::size_t>(i) * keep;
    const bool grey = n < 3;
    d[0] = s[0];
    d[1] = grey ? s[0] : s[1];
    d[2] = grey ? s[0] : s[2];
    // Alpha is the last channel in both layouts: s[1] when n is 2, s[3] when n is 4.
    if (keep == 4) d[3] = s[n - 1];
  }
  stbi_image_free(data);
  return true;
}

// Width and height are scaled independently, so a picture that is not square is stretched, not
// cropped.
bool Resize(const Image& in, int w, int h, Image* out) {
  out->w = w;
  out->h = h;
  out->channels = in.channels;
  out->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * in.channels);
  // Naming channel 3 as alpha makes stb weight colours by it and keep it out of the sRGB
  // conversion.
  const int alpha = in.channels == 4 ? 3 : STBIR_ALPHA_CHANNEL_NONE;
  return stbir_resize_uint8_srgb(in.pixels.data(), in.w, in.h, 0, out->pixels.data(), w, h, 0,
                                 in.channels, alpha, 0) != 0;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  // The length test must come first: for a shorter string the unsigned subtraction would wrap
  // round.
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The extension match is case-sensitive and knows only .png and .jpg. Any other name, such as
// .jpeg, leaves ok at 0 and is reported as unwritable. Quality affects JPEG alone.
bool Write(const std::string& path, const Image& img, int quality) {
  int ok = 0;
  if (EndsWith(path, ".png"))
    ok = stbi_write_png(path.c_str(), img.w, img.h, img.channels, img.pixels.data(),
                        img.w * img.channels);
  else if (EndsWith(path, ".jpg"))
    ok = stbi_write_jpg(path.c_str(), img.w, img.h, img.channels, img.pixels.data(), quality);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok != 0;
}

int Sheet(int argc, char** argv) {
  const std::string out = argv[2];
  const int tile = std::atoi(argv[3]);
  // At most six columns, with rows rounded up: 8 pictures give 6 columns and (8 + 5) / 6 = 2 rows.
  const int count = argc - 4, cols = count < 6 ? count : 6, rows = (count + cols - 1) / cols;
  Image sheet;
  sheet.w = cols * tile;
  sheet.h = rows * tile;
  sheet.channels = 3;
  // White shows through as the border and in unfilled tiles.
  sheet.pixels.assign(static_cast<std::size_t>(sheet.w) * sheet.h * 3, 255);
  for (int k = 0; k < count; ++k) {
    Image in, small;
    // A picture that fails leaves its tile white and does not change the exit code.
    if (!Load(argv[4 + k], &in) || !Resize(in, tile - 4, tile - 4, &small)) continue;
    // Shrinking by 4 and shifting by 2 leaves two pixels on each side: with tile 100, picture 7
    // starts at (102, 102).
    const int ox = (k % cols) * tile + 2, oy = (k / cols) * tile + 2;
    // Copies three channels but steps the source by its own count, which drops any alpha.
    for (int y = 0; y < small.h; ++y)
      for (int x = 0; x < small.w; ++x)
        for (int c = 0; c < 3; ++c)
          sheet.pixels[(static_cast<std::size_t>(oy + y) * sheet.w + ox + x) * 3 + c] =
              small.pixels[(static_cast<std::size_t>(y) * small.w + x) * small.channels + c];
  }
  return Write(out, sheet, 85) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Five arguments guarantee at least one picture; with none, Sheet would divide by zero columns.
  if (argc >= 5 && std::string(argv[1]) == "--sheet") return Sheet(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s IN OUT SIZE [QUALITY] | --sheet OUT TILE IN...\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[3]);
  const int quality = argc > 4 ? std::atoi(argv[4]) : 88;
  Image in, out;
  // atoi gives 0 for text that is not a number, so such a size is refused here too.
  if (size <= 0 || !Load(argv[1], &in)) return 1;
  // A picture already at the right size is not resampled, so its loaded pixels reach Write
  // unchanged.
  if (in.w == size && in.h == size)
    out = in;
  else if (!Resize(in, size, size, &out)) {
    std::fprintf(stderr, "cannot resize %s\n", argv[1]);
    return 1;
  }
  return Write(argv[2], out, quality) ? 0 : 1;
}
