// A baked navigation file whose tile keeps a whole header but is damaged behind it: Detour
// would follow the damaged counts and indices outside the tile, so the loader must refuse
// it with one message, and the scene then builds its mesh at run time.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// The bake's own header (magic, hash, origin, tile size, counts), then tile 0's size.
constexpr std::size_t kTile = 8 + 8 + 12 + 8 + 16 + 4;

// Bakes a small scene once per test and keeps the file's bytes, so that damage can be written into
// copies at known places in tile 0.
class NavBakeDamageTest : public SceneFixture {
 protected:
  void SetUp() override {
    GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {20, 1, 20};
    GameObject& wall = Spawn("Wall", {-2, 1, 0});
    // The wall covers x from -10 to 6 on a floor that ends at 10, so a path from one side to the
    // other must go round its right end.
    wall.AddComponent<BoxCollider>().size = {16, 2, 1};
    ASSERT_TRUE(NavMesh::Build());
    // The process id keeps test processes running at the same time from sharing the file.
    path_ = (std::filesystem::temp_directory_path() /
             ("dt-navdamage-" + std::to_string(::getpid()) + ".navmesh"))
                .string();
    std::string error;
    ASSERT_TRUE(nav().SaveBake(path_, &error)) << error;
    std::ifstream in(path_, std::ios::binary);
    bake_.assign(std::istreambuf_iterator<char>(in), {});
    // Sections reads the tile header without a bounds check, so the bytes must reach past it.
    ASSERT_GT(bake_.size(), kTile + sizeof(dtMeshHeader));
  }
  void TearDown() override { std::filesystem::remove(path_); }
  NavMeshSystem& nav() { return world.System<NavMeshSystem>(); }

  // Tile 0's header and sections in a copy of the bake (the tile starts 4-byte aligned).
  struct Tile {
    // These point into the caller's vector and dangle once it is resized or reallocated.
    dtMeshHeader* header;
    float* verts;
    dtPoly* polys;
    dtPolyDetail* details;
    dtBVNode* bvTree;
  };
  // Finds each section by adding up the sizes of those before it, in Detour's order: header,
  // vertices, polygons, links, detail meshes, detail vertices, detail triangles, bounding-volume
  // tree. The counts come from the header in the same bytes, so call it before damaging a count;
  // afterwards the pointers would be wrong.
  static Tile Sections(std::vector<std::uint8_t>& bytes) {
    // Rounds up to a multiple of four: 13 becomes 16, and 16 stays.
    auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    std::uint8_t* at = bytes.data() + kTile;
    auto* h = reinterpret_cast<dtMeshHeader*>(at);
    at += align4(sizeof(dtMeshHeader));
    auto* verts = reinterpret_cast<float*>(at);
    at += align4(sizeof(float) * 3 * static_cast<std::size_t>(h->vertCount));
    auto* polys = reinterpret_cast<dtPoly*>(at);
    at += align4(sizeof(dtPoly) * static_cast<std::size_t>(h->polyCount));
    // No case touches the links, but their room must be counted to reach what follows.
    at += align4(sizeof(dtLink) * static_cast<std::size_t>(h->maxLinkCount));
    auto* details = reinterpret_cast<dtPolyDetail*>(at);
    at += align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h->detailMeshCount));
    at += align4(sizeof(float) * 3 * static_cast<std::size_t>(h->detailVertCount));
    at += align4(std::size_t{4} * static_cast<std::size_t>(h->detailTriCount));
    return {h, verts, polys, details, reinterpret_cast<dtBVNode*>(at)};
  }

  std::string path_;
  std::vector<std::uint8_t> bake_;
};

TEST_F(NavBakeDamageTest, ADamagedTileBehindAWholeHeaderIsRefusedWithOneMessage) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Where a case damages an index, it goes just past the limit, so a check that is off by one
  // shows up. The count 1 << 28 is chosen for size: at 12 bytes a vertex it needs 3 GiB, more than
  // a signed 32-bit size can hold.
  const Case cases[] = {
      {"polygon vertex past the vertices",
       [](auto& b) { Sections(b).polys[0].verts[1] = Sections(b).header->vertCount; }},
      {"neighbour past the polygons",
       [](auto& b) {
         // Detour stores a neighbour as its index plus one, with 0 for none, so polyCount + 1
         // means index polyCount, the first that does not exist.
         Sections(b).polys[0].neis[0] =
             static_cast<unsigned short>(Sections(b).header->polyCount + 1);
       }},
      {"too many polygon corners", [](auto& b) { Sections(b).polys[0].vertCount = 7; }},
      {"detail triangles past their section",
       [](auto& b) { Sections(b).details[0].triBase = Sections(b).header->detailTriCount; }},
      {"detail vertices past their section",
       [](auto& b) {
         dtPolyDetail& d = Sections(b).details[0];
         // Puts the end of the range one past the section: with 10 detail vertices and a vertCount
         // of 2 the base becomes 9, and the range covers 9 and 10.
         d.vertBase = static_cast<unsigned>(Sections(b).header->detailVertCount) - d.vertCount + 1;
       }},
      {"bounding-volume leaf past the polygons",
       [](auto& b) { Sections(b).bvTree[0].i = Sections(b).header->polyCount; }},
      {"vertex count past the tile", [](auto& b) { Sections(b).header->vertCount = 1 << 28; }},
      {"no links", [](auto& b) { Sections(b).header->maxLinkCount = 0; }},
      {"vertex not a number",
       [](auto& b) { Sections(b).verts[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"file cut inside the tile", [](auto& b) { b.resize(kTile + sizeof(dtMeshHeader) + 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damage does not add up.
    std::vector<std::uint8_t> bytes = bake_;
    // One case writes to the first tree node, which must exist for the write to land in the tree.
    ASSERT_GT(Sections(bytes).header->bvNodeCount, 0);
    c.damage(bytes);
    std::uint64_t hash = 0;
    std::string error;
    EXPECT_EQ(nav().LoadBakeBytes(bytes.data(), bytes.size(), &hash, &error),
              NavMeshSystem::BakeStatus::Invalid);
    EXPECT_NE(error.find("tile 0"), std::string::npos) << error;
  }
  std::vector<std::uint8_t> longer = bake_;
  // One extra byte behind intact tiles must be enough for a refusal.
  longer.push_back(0);
  std::uint64_t hash = 0;
  std::string why;
  EXPECT_EQ(nav().LoadBakeBytes(longer.data(), longer.size(), &hash, &why),
            NavMeshSystem::BakeStatus::Invalid);
  EXPECT_NE(why.find("past its last tile"), std::string::npos) << why;
  // The bake as written still loads, from the file as from its bytes.
  std::string error;
  // Runs after all the refusals on the same system, so it also shows that they do not block a good
  // bake.
  EXPECT_EQ(nav().LoadBake(path_, &error), NavMeshSystem::BakeStatus::Loaded) << error;
  NavMeshPath path;
  EXPECT_TRUE(nav().CalculatePath({-5, 0, -5}, {-5, 0, 5}, path));
}

}  // namespace
}  // namespace dt::test
