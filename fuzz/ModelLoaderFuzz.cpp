// libFuzzer target: a vertex-animated model (md2 bytes, its clip table and its attachment
// file) through VertexModel::Parse. The input starts with the clip table's and the
// attachment file's lengths (two bytes each, little-endian), then those two, then the
// model. A damaged model is one message and no model; a model that loads must hold only
// indices, clips and attachment frames that are there, and so must the coarser levels it is
// drawn with when small.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/ModelLod.h"
#include "platform/render/VertexModel.h"
#include "platform/render/gl/GlModelPass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t anmLength = data[0] | data[1] << 8, tagLength = data[2] | data[3] << 8;
  if (size - 4 < anmLength || size - 4 - anmLength < tagLength) return 0;
  const char* anm = reinterpret_cast<const char*>(data + 4);
  const std::vector<std::uint8_t> tag(data + 4 + anmLength, data + 4 + anmLength + tagLength);
  const std::vector<std::uint8_t> md2(data + 4 + anmLength + tagLength, data + size);
  std::string error;
  const auto model = dt::VertexModel::Parse(md2, std::string_view(anm, anmLength), tag, &error);
  if (!model) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const int verts = model->vertexCount();
  if (verts <= 0 || model->frameCount() <= 0) __builtin_trap();
  for (std::uint16_t i : model->indices())
    if (i >= verts) __builtin_trap();
  for (const dt::VertexModel::Clip& c : model->clips())
    if (c.first < 0 || c.last < c.first || c.last >= model->frameCount()) __builtin_trap();
  for (float p : model->allPositions())
    if (!std::isfinite(p)) __builtin_trap();
  if (model->allPositions().size() !=
      static_cast<std::size_t>(verts) * 3 * static_cast<std::size_t>(model->frameCount()))
    __builtin_trap();
  for (const dt::ModelLod& lod : dt::BuildModelLods(*model, dt::GlModelPass::kLodShares)) {
    if (lod.indices.size() % 3 != 0 || lod.indices.size() >= model->indices().size())
      __builtin_trap();
    for (std::uint16_t i : lod.indices)
      if (i >= verts) __builtin_trap();
  }
  return 0;
}
