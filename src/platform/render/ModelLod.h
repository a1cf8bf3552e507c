#pragma once
// Coarser triangle lists for drawing a vertex model small. Each level merges vertices that
// stay within its cell size of one another in every frame (sampled through all clips) and
// lie close on the skin, and keeps the triangles that still have three corners. A level
// only re-indexes the model's own vertices, so it animates with the same frames and costs
// no memory beyond its indices; its error never exceeds its cell size.
#include <cstdint>
#include <span>
#include <vector>

namespace dt {

class VertexModel;

// Vertices farther apart on the skin (in texture widths) than this times a level's share
// never merge in it, so no triangle's texture stretches across a seam of the skin while the
// model is drawn big enough to see it.
inline constexpr float kLodSkinReachPerShare = 1.6f;

struct ModelLod {
  float cell = 0;  // the largest distance a vertex moves, in model units
  std::vector<std::uint16_t> indices;
};

// One level per entry of `cellShares` (a share of the model's largest extent over all its
// frames), in that order; a level that would not drop a tenth of the triangles of the one
// before is left out, so the list may be shorter.
std::vector<ModelLod> BuildModelLods(const VertexModel& model, std::span<const float> cellShares);

}  // namespace dt
