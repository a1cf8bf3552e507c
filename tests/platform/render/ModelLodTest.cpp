// The coarser triangle lists the game's models are drawn with when small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/ModelLod.h"
#include "platform/render/VertexModel.h"
#include "platform/render/gl/GlModelPass.h"

namespace dt::test {
namespace {

std::shared_ptr<const VertexModel> Model(const std::string& file) {
  std::string error;
  auto m = VertexModel::Load(std::string(DOWNTOWN_DATA_DIR) + "/models/" + file, &error);
  EXPECT_NE(m, nullptr) << error;
  return m;
}

Vector3 Corner(const VertexModel& m, int frame, std::uint16_t v) {
  const float* p = m.positions(frame) + static_cast<std::size_t>(v) * 3;
  return {p[0], p[1], p[2]};
}

// The longest edge of `indices`' triangles in `frame`, and their widest reach on the skin.
void Spans(const VertexModel& m, const std::vector<std::uint16_t>& indices, int frame, float* edge,
           float* skin) {
  *edge = *skin = 0;
  const std::vector<float>& uv = m.uv();
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t a = indices[i + k], b = indices[i + (k + 1) % 3];
      *edge = std::max(*edge, (Corner(m, frame, a) - Corner(m, frame, b)).magnitude());
      for (int t = 0; t < 2; ++t)
        *skin = std::max(*skin, std::abs(uv[a * 2u + t] - uv[b * 2u + t]));
    }
}

// Each level of an animated character and of a car has fewer triangles and a larger cell
// than the one before. In every frame of every clip its triangles stretch no further than
// the model's own plus two cells (a level that merged a hand with the hip it passes in one
// clip would stretch across the body in another), it keeps the model's extent to within
// two cells, and its triangles reach no further on the skin than its merges allow (so not
// across a seam while the model is drawn big).
TEST(ModelLod, LevelsKeepTheModelsShapeToWithinTheirCellInEveryFrame) {
  for (const char* file :
       {"people/gunman.md2", "people/civilian_woman.md2", "vehicles/sedan.md2"}) {
    SCOPED_TRACE(file);
    const auto model = Model(file);
    ASSERT_NE(model, nullptr);
    const std::vector<ModelLod> lods = BuildModelLods(*model, GlModelPass::kLodShares);
    ASSERT_GE(lods.size(), 3u);
    float extent = 0;
    for (int f = 0; f < model->frameCount(); ++f) {
      Vector3 lo, hi;
      model->Bounds(f, &lo, &hi);
      extent = std::max({extent, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    }
    std::size_t before = model->indices().size();
    float cell = 0;
    for (const ModelLod& lod : lods) {
      EXPECT_LT(lod.indices.size(), before * 9 / 10);
      EXPECT_GT(lod.cell, cell);
      EXPECT_EQ(lod.indices.size() % 3, 0u);
      before = lod.indices.size();
      cell = lod.cell;
    }
    for (int f = 0; f < model->frameCount(); f += std::max(1, model->frameCount() / 40)) {
      SCOPED_TRACE("frame " + std::to_string(f));
      float edge = 0, skin = 0;
      Spans(*model, model->indices(), f, &edge, &skin);
      Vector3 lo, hi;
      model->Bounds(f, &lo, &hi);
      for (const ModelLod& lod : lods) {
        SCOPED_TRACE("cell " + std::to_string(lod.cell));
        float lodEdge = 0, lodSkin = 0;
        Spans(*model, lod.indices, f, &lodEdge, &lodSkin);
        EXPECT_LE(lodEdge, edge + 2 * lod.cell);
        EXPECT_LE(lodSkin, skin + 2 * kLodSkinReachPerShare * lod.cell / extent);
        Vector3 a = Corner(*model, f, lod.indices[0]), b = a;
        for (const std::uint16_t v : lod.indices) {
          const Vector3 p = Corner(*model, f, v);
          a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
          b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
        }
        const float reach = 2 * lod.cell;
        EXPECT_TRUE(a.x <= lo.x + reach && a.y <= lo.y + reach && a.z <= lo.z + reach &&
                    b.x >= hi.x - reach && b.y >= hi.y - reach && b.z >= hi.z - reach);
      }
    }
  }
}

// A model too small to simplify gets no levels; an empty list of shares asks for none.
TEST(ModelLod, NothingToDropGivesNoLevels) {
  const auto pistol = Model("weapons/pistol.md2");
  ASSERT_NE(pistol, nullptr);
  const float tiny[] = {1e-4f};
  EXPECT_TRUE(BuildModelLods(*pistol, tiny).empty()) << "cells far below the vertex spacing";
  EXPECT_TRUE(BuildModelLods(*pistol, {}).empty());
  const float bad[] = {0.0f, -1.0f, std::nanf("")};
  EXPECT_TRUE(BuildModelLods(*pistol, bad).empty());
}

}  // namespace
}  // namespace dt::test
