// libFuzzer target: animation track text through ClipTracks::Parse. A bad file is one
// message; a good one holds only finite keys in time order, which sampling must respect.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/anim/ClipTracks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dt::ClipTracks tracks;
  std::string error;
  if (!dt::ClipTracks::Parse(std::string(reinterpret_cast<const char*>(data), size), &tracks,
                             &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& t : tracks.tracks())
    for (const auto* keys : {&t.position, &t.rotation, &t.scale})
      for (std::size_t i = 0; i < keys->size(); ++i) {
        const auto& k = (*keys)[i];
        if (!std::isfinite(k.time) || k.time < 0 || (i > 0 && k.time < (*keys)[i - 1].time))
          __builtin_trap();
        const dt::Vector3 v = dt::ClipTracks::Sample(*keys, k.time, {});
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) __builtin_trap();
      }
  return 0;
}
