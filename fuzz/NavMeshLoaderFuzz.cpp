// libFuzzer target: bytes as a baked navigation file through NavMeshSystem::LoadBakeBytes.
// A damaged bake is one message and no mesh; a bake that loads must answer path and
// position queries across its extent without reading outside its tiles.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    dt::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  static dt::World world(std::make_unique<dt::FixedClock>(1.0 / 60.0));
  dt::NavMeshSystem nav(world);
  std::uint64_t hash = 0;
  std::string error;
  if (nav.LoadBakeBytes(data, size, &hash, &error) != dt::NavMeshSystem::BakeStatus::Loaded) {
    if (error.empty() || nav.built()) __builtin_trap();
    return 0;
  }
  if (!nav.built()) __builtin_trap();
  // Queries over the first tiles of the grid (the header's origin and tile width follow
  // the magic and the hash): the polygons, detail meshes and bounding-volume trees are read.
  float at[4];
  std::memcpy(at, data + 16, sizeof(at));
  dt::NavMeshPath path;
  for (int i = 0; i < 4; ++i) {
    const dt::Vector3 a{at[0] + at[3] * (0.3f + 0.5f * static_cast<float>(i)), at[1],
                        at[2] + at[3] * (0.7f + 0.4f * static_cast<float>(i))};
    dt::NavMeshHit hit;
    nav.SamplePosition(a, &hit, 20.0f);
    nav.CalculatePath(a, {at[0] + at[3] * 1.5f, at[1], at[2] + at[3] * 0.5f}, path);
  }
  return 0;
}
