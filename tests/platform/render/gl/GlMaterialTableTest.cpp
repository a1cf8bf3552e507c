#include <gtest/gtest.h>

#include "platform/render/gl/GlMaterialTable.h"

namespace dt::test {
namespace {

// Anisotropic filtering under a software rasteriser turned every frame into a second.
TEST(GlMaterialTable, AnisotropyIsOffUnderSoftwareGlAndCappedElsewhere) {
  const struct {
    const char* renderer;
    float most, want;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 16, 1},
      {"softpipe", 16, 1},
      {"Mesa X11 swrast", 4, 1},
      {"a desktop card (radeonsi, LLVM 15.0.6)", 16, 8},
      {"a laptop chip", 4, 4},
      {nullptr, 16, 8},
      {"some card", 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlMaterialTable::Anisotropy(c.renderer, c.most), c.want)
        << (c.renderer ? c.renderer : "(none)");
}

}  // namespace
}  // namespace dt::test
