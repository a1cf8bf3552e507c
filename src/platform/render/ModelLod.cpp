#include "platform/render/ModelLod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/VertexModel.h"

namespace dt {

namespace {
// Frames compared when two vertices may merge: enough to catch a limb leaving the body in
// any clip, few enough to keep the build to a few milliseconds per model.
constexpr int kMaxSampledFrames = 128;

std::uint64_t CellKey(const float* p, float cell) {
  std::uint64_t key = 0;
  for (int k = 0; k < 3; ++k) {
    // Clamped: a model a hair's width across has cells far smaller than its coordinates.
    const double q = std::clamp(std::floor(static_cast<double>(p[k]) / cell), -1e15, 1e15);
    const auto i = static_cast<std::int64_t>(q);
    key = (key << 21) | (static_cast<std::uint64_t>(i) & 0x1fffff);
  }
  return key;
}

float Distance2(const float* a, const float* b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}
}  // namespace

std::vector<ModelLod> BuildModelLods(const VertexModel& model, std::span<const float> cellShares) {
  std::vector<ModelLod> out;
  const int verts = model.vertexCount(), frames = model.frameCount();
  const std::vector<std::uint16_t>& full = model.indices();
  if (verts == 0 || frames == 0 || full.size() < 3) return out;
  Vector3 lo, hi;
  model.Bounds(0, &lo, &hi);
  for (int f = 1; f < frames; ++f) {
    Vector3 a, b;
    model.Bounds(f, &a, &b);
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
  }
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (!(extent > 0) || !std::isfinite(extent)) return out;

  const int sampledCount = std::min(frames, kMaxSampledFrames);
  std::vector<const float*> sampled;
  sampled.reserve(static_cast<std::size_t>(sampledCount));
  for (int i = 0; i < sampledCount; ++i)
    sampled.push_back(
        model.positions(sampledCount > 1 ? i * (frames - 1) / (sampledCount - 1) : 0));
  const std::vector<float>& uv = model.uv();
  const float* first = model.positions(0);

  std::size_t before = full.size();
  std::vector<std::uint16_t> rep(static_cast<std::size_t>(verts));
  std::unordered_map<std::uint64_t, std::vector<std::uint16_t>> cells;
  std::unordered_set<std::uint64_t> kept;
  for (const float share : cellShares) {
    const float cell = share * extent;
    if (!(cell > 0) || !std::isfinite(cell)) continue;
    const float reach2 = cell * cell, skinReach = share * kLodSkinReachPerShare;
    cells.clear();
    // Each vertex joins the first one of its cell that stays within reach in every sampled
    // frame and lies near it on the skin, or starts a group of its own.
    for (int v = 0; v < verts; ++v) {
      const auto vi = static_cast<std::size_t>(v);
      std::vector<std::uint16_t>& group = cells[CellKey(first + vi * 3, cell)];
      int joined = -1;
      for (const std::uint16_t r : group) {
        const auto ri = static_cast<std::size_t>(r);
        if (std::abs(uv[vi * 2] - uv[ri * 2]) > skinReach ||
            std::abs(uv[vi * 2 + 1] - uv[ri * 2 + 1]) > skinReach)
          continue;
        const bool near = std::all_of(sampled.begin(), sampled.end(), [&](const float* p) {
          return Distance2(p + vi * 3, p + ri * 3) <= reach2;
        });
        if (near) {
          joined = r;
          break;
        }
      }
      if (joined < 0) {
        group.push_back(static_cast<std::uint16_t>(v));
        joined = v;
      }
      rep[vi] = static_cast<std::uint16_t>(joined);
    }
    // The triangles that keep three corners, each once; a face and its back (a two-sided
    // sheet) are both kept.
    ModelLod level{cell, {}};
    level.indices.reserve(full.size());
    kept.clear();
    for (std::size_t i = 0; i + 2 < full.size(); i += 3) {
      const std::uint16_t a = rep[full[i]], b = rep[full[i + 1]], c = rep[full[i + 2]];
      if (a == b || b == c || a == c) continue;
      // Rotated to start at its smallest corner, which keeps its winding.
      std::uint16_t t[3] = {a, b, c};
      std::rotate(t, std::min_element(t, t + 3), t + 3);
      const std::uint64_t key = (std::uint64_t{t[0]} << 32) | (std::uint64_t{t[1]} << 16) | t[2];
      if (!kept.insert(key).second) continue;
      level.indices.insert(level.indices.end(), {a, b, c});
    }
    if (level.indices.size() * 10 > before * 9) continue;
    before = level.indices.size();
    out.push_back(std::move(level));
  }
  return out;
}

}  // namespace dt
