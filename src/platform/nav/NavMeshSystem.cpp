/*
 * Turns the scene's static colliders into a Recast/Detour navigation mesh and answers path and
 * nearest-point queries from it. A mesh comes either from Build, which gathers triangles,
 * rasterises them tile by tile and lets Detour join the tiles, or from a bake whose bytes are
 * checked and whose geometry hash must match the scene's. Both work on a local Impl and move it
 * into impl_ only when it is whole, so no query sees a half-made mesh. Queries go through
 * EnsureBuilt, where tried_ keeps a failed build from being repeated. Each Update moves the agents
 * first, then pushes overlapping ones apart along the mesh.
 */
#include "platform/nav/NavMeshSystem.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

namespace dt {

namespace {

// Size of the array findPath fills. A longer path is cut after this many polygons and then
// reported as partial, since its last polygon is not the wanted one.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// The one polygon flag in use: BuildTile sets it on walkable polygons and the filter in Impl asks
// for it, so both must change together.
constexpr unsigned short kWalkFlag = 1;
// The whole grid stays below this many cells a side; larger scenes get coarser cells.
constexpr int kMaxGridCells = 1600;
// Cells a side of one tile.
constexpr int kTileCells = 128;

// The freeing function is part of the type, so the owning pointers below need no deleter argument,
// and every early return in a build releases what Recast and Detour allocated.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh =
    std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using DtMesh = std::unique_ptr<dtNavMesh, Deleter<dtNavMesh, dtFreeNavMesh>>;
using DtQuery = std::unique_ptr<dtNavMeshQuery, Deleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;

// Recast's log goes to ours, errors only.
class Context : public rcContext {
 public:
  // The argument switches rcContext's logging on; without it doLog is not called.
  Context() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) Log::Error(std::string("NavMesh: ") + msg);
  }
};

// Decides which colliders shape the mesh. Things that move (a collider with a rigidbody, a
// character controller) stay out, because the mesh does not follow them once built. The mask has
// one bit per layer: 5 is binary 101 and lets layers 0 and 2 in. It is shifted as unsigned so that
// the top layer's bit is no sign bit.
bool IsSource(const Collider& c, int layerMask) {
  return c.registered() && !c.isTrigger && !c.attachedRigidbody() &&
         !dynamic_cast<const CharacterController*>(&c) &&
         ((static_cast<unsigned>(layerMask) >> c.gameObject().layer()) & 1u);
}

// What every tile of one build shares.
struct TileInput {
  // Flat x, y, z floats, borrowed from the geometry in Build, which has to outlive the tiles'
  // build.
  const float* verts;
  int vertexCount;
  const NavMeshBuildSettings& settings;
};

// Runs Recast over one tile's triangles and packs the result as Detour tile data (left
// null when the tile has nothing walkable). False, with a logged reason, on a failure.
bool BuildTile(rcContext& ctx, const rcConfig& cfg, int tx, int tz, const TileInput& in,
               const std::vector<int>& tris, std::vector<unsigned char>& areas,
               unsigned char** data, int* size, int* polygons) {
  *data = nullptr;
  *size = *polygons = 0;
  const int nt = static_cast<int>(tris.size() / 3);
  Heightfield hf(rcAllocHeightfield());
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Log::Error("NavMesh: could not allocate the height field");
    return false;
  }
  // The vector is reused from tile to tile, and rcMarkWalkableTriangles writes only the triangles
  // that are flat enough. Without the reset a steep triangle could keep the mark of an earlier
  // tile's.
  areas.assign(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts, in.vertexCount, tris.data(), nt,
                          areas.data());
  // Triangles that are too steep are rasterised too, with area 0: they give no floor but still
  // stand in the way.
  if (!rcRasterizeTriangles(&ctx, in.verts, in.vertexCount, tris.data(), areas.data(), nt, *hf,
                            cfg.walkableClimb))
    return false;
  // The order of the three filters matters. Low obstacles within climbing height become walkable
  // first; then spans beside a drop and spans without headroom lose that mark. Run last, the first
  // filter could give back what the other two had taken.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return false;
  // The later steps work on the compact field alone, so the raster is freed before they allocate
  // more.
  hf.reset();
  // Shrinks the floor by the agent's radius, so that its centre can follow a polygon's edge
  // without its circle entering the wall.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  // rcBuildRegions grows its regions from this distance field, so it has to come first.
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  // The border cells get no ordinary region, so the tile's polygons end at its own edge and not
  // inside the padding.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return false;
  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return false;
  // Not a failure: data stays null and Build skips the tile.
  if (cset->nconts == 0) return true;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
  if (pmesh->npolys == 0) return true;
  // Adds height samples inside the flat polygons; getPolyHeight in Separate reads them to put an
  // agent on the ground.
  DetailMesh dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return false;
  // Detour stores a polygon's vertices as 16-bit indices and would refuse this count without a
  // reason; tested here so that the log names one.
  if (pmesh->nverts >= 0xffff) {
    Log::Error("NavMesh: a tile of the scene holds too many vertices");
    return false;
  }
  // rcBuildPolyMesh leaves the flags at 0, and with those the query filter would let no polygon
  // through.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  // The fields not set below stay 0 or null, among them the off-mesh links, so built tiles carry
  // none.
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour wants the agent's sizes in world units, so they come from the settings and not from
  // cfg, which holds them as cell counts.
  params.walkableHeight = in.settings.agentHeight;
  params.walkableRadius = in.settings.agentRadius;
  params.walkableClimb = in.settings.agentClimb;
  params.tileX = tx;
  // Detour calls its second grid axis y; it runs along the world's z.
  params.tileY = tz;
  params.tileLayer = 0;
  // The polygon mesh's bounds, not cfg's: Recast has already taken the border padding off them,
  // and neighbouring tiles must meet at these edges.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // With the tree a box search such as findNearestPoly need not test every polygon of the tile.
  params.buildBvTree = true;
  // On success the block comes from dtAlloc and belongs to the caller until a mesh takes it over.
  if (!dtCreateNavMeshData(&params, data, size)) {
    Log::Error("NavMesh: could not create the mesh data");
    return false;
  }
  *polygons = pmesh->npolys;
  return true;
}

// The triangles a build rasterises, gathered from the scene's static solid colliders.
struct Geometry {
  // The box around the colliders that are not planes, widened at the edges. It sets the tile
  // grid's origin and size, and unbounded planes are cut to it.
  Bounds extent;
  std::vector<Vector3> verts;
  std::vector<int> tris;
};

// False when the scene has no source collider at all.
bool GatherGeometry(const World& world, const NavMeshBuildSettings& s, Geometry* g) {
  // Source triangles: every static solid collider; unbounded planes are cut to the rest.
  std::vector<const Collider*> sources;
  bool haveExtent = false;
  for (const auto& go : world.objects()) {
    if (!go->activeInHierarchy() || go->destroyed()) continue;
    for (const auto& comp : go->components()) {
      auto* c = dynamic_cast<const Collider*>(comp.get());
      if (!c || !IsSource(*c, s.layerMask)) continue;
      sources.push_back(c);
      // An unbounded plane is a source, but it must not stretch the extent.
      if (c->shape().kind == ShapeSpec::Kind::Plane) continue;
      if (haveExtent)
        g->extent.Encapsulate(c->bounds());
      else
        g->extent = c->bounds();
      haveExtent = true;
    }
  }
  if (sources.empty()) return false;
  // A scene of planes alone gives no box to cut them to, so one is placed around the first.
  if (!haveExtent) g->extent = Bounds(sources.front()->transform().position(), {200, 1, 200});
  // Room around the edges so walls at the border still erode the walkable area.
  g->extent.extents += Vector3(2, 2, 2);
  // A second pass, because AppendTriangles needs the finished extent. The list may still come out
  // without triangles, which Build tests for itself.
  for (const Collider* c : sources) c->AppendTriangles(g->verts, g->tris, g->extent);
  return true;
}

// Bumped whenever the build itself changes, so older bakes count as stale.
constexpr std::uint32_t kBuildVersion = 1;

// FNV-1a over everything a build depends on. Coordinates are taken to the millimetre, so a
// rounding difference between builds of the game does not make a bake stale.
std::uint64_t GeometryHash(const Geometry& g, const NavMeshBuildSettings& s) {
  std::uint64_t h = 1469598103934665603ull;
  // Feeds all eight bytes of the value, lowest first, by shifting, so the result does not hang on
  // the machine's byte order. For 300 the bytes are 44, 1 and six zeros.
  auto mix = [&h](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  // 1.2499 and 1.2504 both become 1250, so they hash alike.
  auto mm = [](float v) { return static_cast<std::int64_t>(std::llround(double(v) * 1000.0)); };
  auto mixPoint = [&](const Vector3& v) {
    mix(mm(v.x));
    mix(mm(v.y));
    mix(mm(v.z));
  };
  // The grid constants are mixed in as well, so changing one of them makes old bakes stale without
  // a new version number.
  mix(kBuildVersion);
  mix(kMaxGridCells);
  mix(kTileCells);
  for (float f :
       {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight})
    mix(mm(f));
  mix(s.layerMask);
  mixPoint(g.extent.min());
  mixPoint(g.extent.max());
  // The counts go in before the lists, so the place where vertices end and indices begin is part
  // of the hash. Both lists enter in gathering order: the same colliders in another object order
  // also make a bake stale.
  mix(static_cast<std::int64_t>(g.verts.size()));
  for (const Vector3& v : g.verts) mixPoint(v);
  mix(static_cast<std::int64_t>(g.tris.size()));
  for (int t : g.tris) mix(t);
  return h;
}

// Eight bytes with no closing zero, so sizeof gives just what SaveBake writes and LoadBakeBytes
// compares.
constexpr char kBakeMagic[8] = {'D', 'T', 'N', 'A', 'V', 'B', 'K', '1'};
// A bake larger than this is not one of ours.
constexpr std::size_t kMaxBakeBytes = 256u << 20;

}  // namespace

// One finished mesh with what is needed to query it. The order of the members matters: the query
// points at the mesh, and members are destroyed last to first, so the query goes before the mesh
// it uses.
struct NavMeshSystem::Impl {
  DtMesh mesh;
  DtQuery query;
  dtQueryFilter filter;
  int polygons = 0;
  std::uint64_t hash = 0;  // of the geometry the mesh was built from

  Impl() {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
  }

  // Nearest polygon to `p` within a box of half size `ext`.
  dtPolyRef Nearest(const Vector3& p, const float* ext, float* nearest) const {
    // 0 is Detour's null reference. A search that finds nothing still succeeds and leaves it at 0,
    // so callers see one answer for both cases and must test it before they read `nearest`.
    dtPolyRef ref = 0;
    const float pt[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query->findNearestPoly(pt, ext, &filter, &ref, nearest))) return 0;
    return ref;
  }
};

NavMeshSystem::NavMeshSystem(World& world) : world_(world) {}
NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::built() const {
  return impl_ && impl_->query;
}
int NavMeshSystem::polygonCount() const {
  return impl_ ? impl_->polygons : 0;
}

// Lets the next scene look for its own mesh. settings_ is kept, so the last settings given to
// Build also apply to the next scene's build and bake check.
void NavMeshSystem::OnSceneUnload() {
  impl_.reset();
  tried_ = false;
  fromBake_ = false;
}

// Tries the bake first. A missing one is normal and passes silently, while a stale or damaged one
// is logged; in these cases the mesh is built now if the scene has an agent, else at the first
// query through EnsureBuilt.
void NavMeshSystem::OnSceneLoaded() {
  std::string error;
  switch (LoadBake(BakePath(world_.activeSceneName()), &error)) {
    case BakeStatus::Loaded:
      return;
    case BakeStatus::Missing:
      break;
    case BakeStatus::Stale:
    case BakeStatus::Invalid:
      Log::Error("NavMesh: " + error + "; building the mesh at run time instead");
      break;
  }
  // Scenes with agents get their mesh now rather than in the middle of play.
  if (world_.FindObjectOfType<NavMeshAgent>(true)) Build(settings_);
}

std::string NavMeshSystem::BakePath(const std::string& sceneName) {
  return AssetRegistry::Get().root() + "/nav/" + sceneName + ".navmesh";
}

// A failed build leaves tried_ set, so later queries fail at once instead of gathering the whole
// scene again each time. Calling Build directly still tries anew.
bool NavMeshSystem::EnsureBuilt() {
  if (!tried_) Build(settings_);
  return built();
}

// Replaces the mesh with one made from the colliders as they are now. The old mesh is dropped
// before anything can fail, so after false there is none.
bool NavMeshSystem::Build(const NavMeshBuildSettings& s) {
  // `s` may be settings_ itself, as when EnsureBuilt calls; the assignment then changes nothing.
  // The kept copy also enters the hash when a bake is loaded.
  settings_ = s;
  tried_ = true;
  impl_.reset();

  fromBake_ = false;
  Geometry geometry;
  if (!GatherGeometry(world_, s, &geometry)) return false;
  const Bounds& extent = geometry.extent;
  const std::vector<Vector3>& verts = geometry.verts;
  const std::vector<int>& tris = geometry.tris;
  if (tris.empty()) {
    Log::Error("NavMesh: the scene has no walkable ground");
    return false;
  }
  const int nv = static_cast<int>(verts.size());
  const int nt = static_cast<int>(tris.size() / 3);
  static_assert(sizeof(Vector3) == 3 * sizeof(float));
  // Reads the vertex list as flat floats, which the assert above allows. The list must not grow
  // while this pointer is in use.
  const float* vp = &verts[0].x;

  // Built in square tiles: each tile's height field is small, so a city-sized scene never
  // holds one huge raster in memory, and Detour stitches the tiles at their edges.
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  const Vector3 mn = extent.min(), mx = extent.max();
  const float widest = std::max(mx.x - mn.x, mx.z - mn.z);
  // A scene 800 m wide gets cells of at least 800 / 1600 = 0.5 m, whatever smaller size the
  // settings ask for.
  cfg.cs = std::max(s.cellSize, widest / kMaxGridCells);
  // The lower limit also keeps the divisions by cfg.ch below away from zero.
  cfg.ch = std::max(s.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = Mathf::Clamp(s.agentSlope, 0.0f, 89.0f);
  // Height and radius round up and climb rounds down, so the grid never promises more room than
  // the agent needs. With cells 0.2 high, a height of 1.9 becomes 10 cells and a climb of 0.5
  // becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // 12 metres in cells: 24 at a cell size of 0.5.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Counted in cells, so the area in metres grows with the cell size: 64 cells of 0.5 m are 16
  // square metres. Isolated regions below that are dropped, and those below 400 cells are merged
  // into a neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.tileSize = kTileCells;
  // Cells beyond the tile's edge, rasterised so erosion and regions agree across tiles.
  cfg.borderSize = cfg.walkableRadius + 3;
  // With a radius of 2 cells the border is 5, and the raster has 128 + 10 = 138 cells a side.
  cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
  const float bmin[3] = {mn.x, mn.y, mn.z}, bmax[3] = {mx.x, mx.y, mx.z};
  int gridW = 0, gridH = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gridW, &gridH);
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Rounds up, so a partly filled tile at the far edge counts: 300 cells give (300 + 127) / 128 =
  // 3 tiles.
  const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
  const int tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;
  // Detour's 32-bit polygon references split 22 bits between tile and polygon indices.
  int tileBits = 0;
  while ((1 << tileBits) < tilesX * tilesZ && tileBits < 14) ++tileBits;
  // tileBits stops at 14. With the present constants a side has at most 13 tiles, so 169 tiles
  // take 8 bits and leave 14, or 16384 polygons a tile. The test comes into play when the grid
  // limit grows or the tiles shrink.
  if (tilesX * tilesZ > (1 << tileBits)) {
    Log::Error("NavMesh: the scene is too large for the mesh's tile grid");
    return false;
  }

  auto impl = std::make_unique<Impl>();
  impl->hash = GeometryHash(geometry, s);
  impl->mesh.reset(dtAllocNavMesh());
  dtNavMeshParams meshParams;
  std::memset(&meshParams, 0, sizeof(meshParams));
  // Detour works out a position's tile from this origin, so it must be the same corner the tile
  // bounds below start from.
  rcVcopy(meshParams.orig, bmin);
  meshParams.tileWidth = meshParams.tileHeight = tileWorld;
  meshParams.maxTiles = 1 << tileBits;
  meshParams.maxPolys = 1 << (22 - tileBits);
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&meshParams))) {
    Log::Error("NavMesh: could not initialise the mesh");
    return false;
  }

  // Each triangle's footprint, so a tile rasterises only what reaches into it.
  std::vector<float> triBox(static_cast<std::size_t>(nt) * 4);
  for (int i = 0; i < nt; ++i) {
    float* b = &triBox[static_cast<std::size_t>(i) * 4];
    // The order is smallest x, largest x, smallest z, largest z. It starts inside out, so the
    // first corner sets all four.
    b[0] = b[2] = 1e30f;
    b[1] = b[3] = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const Vector3& v = verts[static_cast<std::size_t>(tris[static_cast<std::size_t>(i * 3 + k)])];
      b[0] = std::min(b[0], v.x);
      b[1] = std::max(b[1], v.x);
      b[2] = std::min(b[2], v.z);
      b[3] = std::max(b[3], v.z);
    }
  }
  std::vector<int> tileTris;
  std::vector<unsigned char> areas;
  Context ctx;
  const TileInput input{vp, nv, s};
  for (int tz = 0; tz < tilesZ; ++tz)
    for (int tx = 0; tx < tilesX; ++tx) {
      rcConfig tc = cfg;
      const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
      // The tile's own square plus the border on each side; y keeps the scene's whole height. With
      // 0.5 m cells and a border of 5, a tile is 64 m wide and the pad 2.5 m: tile 1 covers 61.5
      // to 130.5 m from the corner and shares 5 m with tile 0, which ends at 66.5.
      tc.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - pad;
      tc.bmin[1] = bmin[1];
      tc.bmin[2] = bmin[2] + static_cast<float>(tz) * tileWorld - pad;
      tc.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
      tc.bmax[1] = bmax[1];
      tc.bmax[2] = bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;
      tileTris.clear();
      for (int i = 0; i < nt; ++i) {
        const float* b = &triBox[static_cast<std::size_t>(i) * 4];
        // Compares boxes only, so a slanted triangle that just misses the tile may come along;
        // Recast clips it away.
        if (b[1] < tc.bmin[0] || b[0] > tc.bmax[0] || b[3] < tc.bmin[2] || b[2] > tc.bmax[2])
          continue;
        tileTris.insert(tileTris.end(), tris.begin() + i * 3, tris.begin() + i * 3 + 3);
      }
      if (tileTris.empty()) continue;
      unsigned char* data = nullptr;
      int size = 0, polys = 0;
      // One failed tile fails the whole build. impl is still local, so the tiles added so far are
      // freed with it.
      if (!BuildTile(ctx, tc, tx, tz, input, tileTris, areas, &data, &size, &polys)) return false;
      if (!data) continue;  // nothing walkable here
      // A polygon's index has only the bits the tile index leaves over; a larger one would run
      // into the tile's bits and name another polygon. No mesh owns the data yet, so it is freed
      // here.
      if (polys > meshParams.maxPolys) {
        dtFree(data);
        Log::Error("NavMesh: a tile holds more polygons than its references can name");
        return false;
      }
      // DT_TILE_FREE_DATA hands the block to the mesh, which frees it with itself; after a
      // successful add it must not be freed here.
      if (dtStatusFailed(impl->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);  // a failed add does not take the data
        Log::Error("NavMesh: could not add a tile to the mesh");
        return false;
      }
      impl->polygons += polys;
    }
  // Reached when there are triangles but no floor among them, for instance when all of them are
  // too steep.
  if (impl->polygons == 0) {
    Log::Error("NavMesh: the scene has no walkable ground");
    return false;
  }
  impl->query.reset(dtAllocNavMeshQuery());
  // 2048 is the number of nodes one search may use; a search that runs out ends as a partial path.
  // LoadBakeBytes uses the same number, so baked and freshly built meshes find the same paths.
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 2048))) {
    Log::Error("NavMesh: could not initialise the mesh query");
    return false;
  }
  // Moving the owning pointer leaves the mesh where it is, so the query's pointer to it still
  // holds.
  impl_ = std::move(impl);
  return true;
}

namespace {

// Writes the value's raw bytes, so its size is part of the file format; callers cast an int to a
// fixed width first.
template <class T>
void Put(std::ofstream& out, const T& v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

// The file: magic, geometry hash, the mesh's parameters and polygon count, then each
// tile's Detour data with its size. Native byte order: a bake is made on the machine that
// builds the game.
bool NavMeshSystem::SaveBake(const std::string& path, std::string* error) const {
  if (!built()) {
    if (error) *error = "there is no mesh to save";
    return false;
  }
  const dtNavMesh& mesh = *impl_->mesh;
  std::error_code ec;
  // The result is not looked at: without the folder the stream cannot open, and the test after the
  // writes reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written beside the old file and renamed over it, so a failed write leaves that whole.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // From here on the order and widths must match the reads in LoadBakeBytes field by field.
    out.write(kBakeMagic, sizeof(kBakeMagic));
    Put(out, impl_->hash);
    const dtNavMeshParams* p = mesh.getParams();
    for (float f : p->orig) Put(out, f);
    Put(out, p->tileWidth);
    Put(out, p->tileHeight);
    Put(out, static_cast<std::int32_t>(p->maxTiles));
    Put(out, static_cast<std::int32_t>(p->maxPolys));
    Put(out, static_cast<std::int32_t>(impl_->polygons));
    std::int32_t count = 0;
    // The loader needs the count before the tiles. A slot without a header is unused, and the
    // writing loop below must skip by the same test, or the count would be wrong.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
      if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++count;
    Put(out, count);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
      const dtMeshTile* t = mesh.getTile(i);
      if (!t || !t->header || t->dataSize <= 0) continue;
      Put(out, static_cast<std::int32_t>(t->dataSize));
      out.write(reinterpret_cast<const char*>(t->data), t->dataSize);
    }
    // Pushes the buffered bytes out now, so that a full disk shows in the test that follows.
    out.flush();
    if (!out) {
      if (error) *error = path + ": could not write the bake";
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // The end of the scope has closed the stream, so the file is complete before it takes the old
  // one's name.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is taken from ec before the next call overwrites it.
    if (error) *error = path + ": could not write the bake (" + ec.message() + ")";
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

namespace {

// Reads the bake's bytes in order; every read is checked against the end.
class Reader {
 public:
  // Keeps pointers into the caller's bytes, which must outlive the reader.
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  template <class T>
  bool Get(T* v) {
    // A read that does not fit moves nothing and leaves *v as it was.
    if (left() < sizeof(T)) return false;
    // Copied, not cast: a field may start at an address that is not aligned for its type.
    std::memcpy(v, p_, sizeof(T));
    p_ += sizeof(T);
    return true;
  }
  const std::uint8_t* Take(std::size_t n) {
    if (left() < n) return nullptr;
    const std::uint8_t* at = p_;
    p_ += n;
    return at;
  }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// A NaN makes every comparison false, so a test such as `x > limit` would let it through; hence
// this separate check.
bool Finite(const float* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Detour checks only a tile's magic and version before it follows the tile's counts and
// indices, so a damaged tile with a whole header would send it (and every later query)
// outside the data. This checks all it follows: the sections' sizes against the tile's,
// every polygon's vertices and neighbours, the detail meshes, the bounding-volume tree and
// the off-mesh links. `data` is 4-byte aligned (dtAlloc). Empty when the tile is whole.
std::string CheckTile(const std::uint8_t* data, std::size_t size, int maxPolys) {
  // The header may only be read once the bytes are known to hold one.
  if (size < sizeof(dtMeshHeader)) return "shorter than its header";
  const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
  if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return "not a tile";
  // Negative counts must go before the sums below turn them into huge unsigned numbers. Links need
  // at least one, because Detour writes to the last link when it sets up its free list.
  if (h->polyCount < 0 || h->vertCount < 0 || h->maxLinkCount <= 0 || h->detailMeshCount < 0 ||
      h->detailVertCount < 0 || h->detailTriCount < 0 || h->bvNodeCount < 0 ||
      h->offMeshConCount < 0 || h->polyCount > maxPolys)
    return "its counts are out of range";
  // Detour steps to the neighbouring tiles by adding one to these.
  constexpr int kMaxTileCoordinate = 1 << 20;
  if (h->x < -kMaxTileCoordinate || h->x > kMaxTileCoordinate || h->y < -kMaxTileCoordinate ||
      h->y > kMaxTileCoordinate || h->layer < 0 || h->layer > 255)
    return "its place in the grid is out of range";
  if (!Finite(h->bmin, 3) || !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor) ||
      !std::isfinite(h->walkableHeight) || !std::isfinite(h->walkableRadius) ||
      !std::isfinite(h->walkableClimb))
    return "its bounds are not numbers";
  // The sections as Detour lays them out, each rounded up to four bytes.
  auto align4 = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; };
  using U = std::uint64_t;
  // Summed in 64 bits, so no count can wrap the total: 2^31 polygons of 32 bytes are only 2^36.
  // Rounding takes 5 bytes to 8 and leaves 8 as it is.
  const U header = align4(sizeof(dtMeshHeader));
  const U verts = align4(U{sizeof(float)} * 3 * U(h->vertCount));
  const U polys = align4(U{sizeof(dtPoly)} * U(h->polyCount));
  const U links = align4(U{sizeof(dtLink)} * U(h->maxLinkCount));
  const U details = align4(U{sizeof(dtPolyDetail)} * U(h->detailMeshCount));
  const U detailVerts = align4(U{sizeof(float)} * 3 * U(h->detailVertCount));
  const U detailTris = align4(U{4} * U(h->detailTriCount));
  const U bvTree = align4(U{sizeof(dtBVNode)} * U(h->bvNodeCount));
  const U offMesh = align4(U{sizeof(dtOffMeshConnection)} * U(h->offMeshConCount));
  if (header + verts + polys + links + details + detailVerts + detailTris + bvTree + offMesh > size)
    return "its sections run past its end";
  // `at` walks the sections in Detour's order; each step adds the size of the section just passed,
  // so these lines cannot be reordered.
  const std::uint8_t* at = data + header;
  const auto* v = reinterpret_cast<const float*>(at);
  const auto* poly = reinterpret_cast<const dtPoly*>(at += verts);
  // Steps over the links as well: Detour sets them up anew when it adds the tile, so the file's
  // content there is not checked.
  const auto* detail = reinterpret_cast<const dtPolyDetail*>(at += polys + links);
  const auto* dv = reinterpret_cast<const float*>(at += details);
  const auto* dt = at += detailVerts;
  const auto* bv = reinterpret_cast<const dtBVNode*>(at += detailTris);
  const auto* con = reinterpret_cast<const dtOffMeshConnection*>(at += bvTree);

  if (!Finite(v, static_cast<std::size_t>(h->vertCount) * 3) ||
      !Finite(dv, static_cast<std::size_t>(h->detailVertCount) * 3))
    return "its vertices are not numbers";
  for (int i = 0; i < h->polyCount; ++i) {
    const dtPoly& p = poly[i];
    const bool ground = p.getType() == DT_POLYTYPE_GROUND;
    // A ground polygon has 3 to DT_VERTS_PER_POLYGON corners and needs the detail mesh of the same
    // index. An off-mesh link is a polygon of just its two ends and has no detail mesh.
    if (ground ? p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || i >= h->detailMeshCount
               : p.getType() != DT_POLYTYPE_OFFMESH_CONNECTION || p.vertCount != 2)
      return "a polygon is damaged";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h->vertCount) return "a polygon names a vertex it does not have";
      const unsigned short n = p.neis[j];
      // 0 is an open edge and DT_EXT_LINK marks one that leads into another tile; otherwise the
      // value is the neighbour's index plus one. With 10 polygons, 10 names the last, hence > and
      // not >=.
      if (n != 0 && !(n & DT_EXT_LINK) && n > h->polyCount)
        return "a polygon names a neighbour it does not have";
    }
  }
  for (int i = 0; i < h->detailMeshCount && i < h->polyCount; ++i) {
    const dtPolyDetail& d = detail[i];
    // Widened before adding, so a large base cannot wrap round and pass.
    if (U{d.vertBase} + d.vertCount > U(h->detailVertCount) ||
        U{d.triBase} + d.triCount > U(h->detailTriCount))
      return "a detail mesh runs past its section";
    // Low indices name the polygon's own corners, the ones after them its extra detail vertices: 6
    // corners and 3 extras allow 0 to 8.
    const unsigned limit = poly[i].vertCount + d.vertCount;
    for (unsigned t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (dt[(d.triBase + t) * 4 + static_cast<unsigned>(k)] >= limit)
          return "a detail triangle names a vertex it does not have";
  }
  // A leaf holds a polygon's index; a negative value is the negated number of nodes to skip. The
  // smallest int has no positive counterpart, so Detour could not negate it.
  for (int i = 0; i < h->bvNodeCount; ++i)
    if (bv[i].i >= h->polyCount || bv[i].i == std::numeric_limits<int>::min())
      return "the bounding-volume tree names a polygon it does not have";
  for (int i = 0; i < h->offMeshConCount; ++i) {
    const dtOffMeshConnection& c = con[i];
    // `pos` holds both end points, three floats each.
    if (c.poly >= h->polyCount || poly[c.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION ||
        !Finite(c.pos, 6) || !std::isfinite(c.rad))
      return "an off-mesh link is damaged";
  }
  // Detour finds a link's data by its polygon's index less offMeshBase, so the links must fill a
  // range within the polygons.
  if (h->offMeshConCount > 0 &&
      (h->offMeshBase < 0 || U(h->offMeshBase) + U(h->offMeshConCount) > U(h->polyCount)))
    return "its off-mesh links run past its polygons";
  return {};
}

}  // namespace

// Loads the bake and then checks it against the scene. The hash covers settings_, so a bake made
// with other settings counts as stale too. After Missing or Invalid the mesh held before is
// untouched; after Stale there is none.
NavMeshSystem::BakeStatus NavMeshSystem::LoadBake(const std::string& path, std::string* error) {
  auto invalid = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return BakeStatus::Invalid;
  };
  std::vector<std::uint8_t> data;
  std::string unread;
  BoundedFile::Fault fault = BoundedFile::Fault::kNone;
  if (!BoundedFile::ReadBytes(path, kMaxBakeBytes, "navigation bake", &data, &unread, &fault)) {
    // Told apart from other failures so that a scene without a bake stays silent; *error is not
    // set here.
    if (fault == BoundedFile::Fault::kMissing) return BakeStatus::Missing;
    if (error) *error = unread;
    return BakeStatus::Invalid;
  }
  std::uint64_t hash = 0;
  std::string why;
  const BakeStatus status = LoadBakeBytes(data.data(), data.size(), &hash, &why);
  if (status != BakeStatus::Loaded) return invalid(why);

  Geometry geometry;
  // The new mesh is already in impl_ by now, so a stale one is taken out again and tried_ cleared,
  // which lets the next query build. A scene without source colliders counts as stale as well.
  if (!GatherGeometry(world_, settings_, &geometry) || GeometryHash(geometry, settings_) != hash) {
    impl_.reset();
    tried_ = fromBake_ = false;
    if (error)
      *error = path + " is stale: it was baked from other geometry than scene '" +
               world_.activeSceneName() + "' has now (run `make scenes` to bake it again)";
    return BakeStatus::Stale;
  }
  return BakeStatus::Loaded;
}

// Works from the bytes alone and leaves comparing the hash with the scene to the caller. *hash is
// set once the magic fits, even when a later check fails. impl_ is replaced only at the end, so a
// failure keeps the mesh in use.
NavMeshSystem::BakeStatus NavMeshSystem::LoadBakeBytes(const std::uint8_t* bytes, std::size_t size,
                                                       std::uint64_t* hash, std::string* error) {
  auto invalid = [&](const std::string& why) {
    if (error) *error = why;
    return BakeStatus::Invalid;
  };
  Reader in(bytes, size);
  const std::uint8_t* magic = in.Take(sizeof(kBakeMagic));
  if (!magic || std::memcmp(magic, kBakeMagic, sizeof(kBakeMagic)) != 0 || !in.Get(hash))
    return invalid("not a navigation bake");

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  std::int32_t maxTiles = 0, maxPolys = 0, polygons = 0, count = 0;
  // Stops at the first short read. The limits tested next are worked out in 64 bits: 16 tiles of
  // 262144 polygons make exactly 1 << 22 and pass. The tile sizes are tested as !(in range), which
  // also turns a NaN away.
  const bool ok = in.Get(&params.orig[0]) && in.Get(&params.orig[1]) && in.Get(&params.orig[2]) &&
                  in.Get(&params.tileWidth) && in.Get(&params.tileHeight) && in.Get(&maxTiles) &&
                  in.Get(&maxPolys) && in.Get(&polygons) && in.Get(&count);
  // Polygon references hold 22 bits of tile and polygon index, as Build makes them.
  if (!ok || maxTiles <= 0 || maxPolys <= 0 || maxTiles > (1 << 22) || maxPolys > (1 << 22) ||
      std::int64_t{maxTiles} * maxPolys > (std::int64_t{1} << 22) || count < 0 ||
      count > maxTiles || polygons < 0 || !Finite(params.orig, 3) ||
      !(params.tileWidth > 0 && params.tileWidth < 1e9f) ||
      !(params.tileHeight > 0 && params.tileHeight < 1e9f))
    return invalid("the bake's header is damaged");
  params.maxTiles = maxTiles;
  params.maxPolys = maxPolys;
  auto impl = std::make_unique<Impl>();
  // Kept so that saving a loaded mesh writes the same hash again.
  impl->hash = *hash;
  impl->polygons = polygons;
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params)))
    return invalid("could not initialise the mesh");
  std::int64_t tilePolygons = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t tileSize = 0;
    const std::uint8_t* tile = nullptr;
    // The sign is tested before the cast, since -1 would become a huge size.
    if (!in.Get(&tileSize) || tileSize <= 0 ||
        !(tile = in.Take(static_cast<std::size_t>(tileSize))))
      return invalid("tile " + std::to_string(i) + " runs past the end of the file");
    // Copied first: Detour reads the tile in place and needs it aligned.
    auto* data =
        static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(tileSize), DT_ALLOC_PERM));
    if (!data) return invalid("out of memory");
    std::memcpy(data, tile, static_cast<std::size_t>(tileSize));
    std::string why = CheckTile(data, static_cast<std::size_t>(tileSize), maxPolys);
    if (why.empty() &&
        dtStatusFailed(impl->mesh->addTile(data, tileSize, DT_TILE_FREE_DATA, 0, nullptr)))
      why = "Detour refused it";  // e.g. two tiles at one place
    if (!why.empty()) {
      dtFree(data);  // a failed add does not take the data
      return invalid("tile " + std::to_string(i) + " is damaged: " + why);
    }
    // The mesh owns the block now but reads it in place, so the pointer still holds.
    tilePolygons += reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
  }
  if (in.left() != 0) return invalid("the file goes on past its last tile");
  // polygonCount() reports the header's number, so it has to agree with the tiles.
  if (tilePolygons != polygons) return invalid("the tiles do not hold the polygons it counts");
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 2048)))
    return invalid("could not initialise the mesh query");
  impl_ = std::move(impl);
  tried_ = true;
  fromBake_ = true;
  return BakeStatus::Loaded;
}

// Moves both ends onto the mesh, finds the chain of polygons between them and draws it tight into
// corners. A path that stops short also returns true, so callers have to look at its status. After
// false the path is empty.
bool NavMeshSystem::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
  path.Clear();
  if (!EnsureBuilt()) return false;
  Impl& m = *impl_;
  // Half sizes of the search box. It reaches further up and down than sideways, so a point 3 m
  // above the ground still finds the floor below it.
  const float ext[3] = {2, 4, 2};
  float start[3], end[3];
  const dtPolyRef startRef = m.Nearest(from, ext, start);
  const dtPolyRef endRef = m.Nearest(to, ext, end);
  if (!startRef || !endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &m.filter, polys, &npolys,
                                       kMaxPathPolys)) ||
      npolys == 0)
    return false;
  float target[3] = {end[0], end[1], end[2]};
  // findPath also succeeds when the end cannot be reached and then stops at the polygon it found
  // nearest to it; only the last polygon tells the two apart.
  const bool complete = polys[npolys - 1] == endRef;
  // The wanted end lies outside the last polygon here, so the path leads to that polygon's nearest
  // point instead.
  if (!complete) m.query->closestPointOnPoly(polys[npolys - 1], end, target, nullptr);
  float corners[kMaxCorners * 3];
  int ncorners = 0;
  // Gives corners only where the way has to turn. The list opens with the start point itself.
  if (dtStatusFailed(m.query->findStraightPath(start, target, polys, npolys, corners, nullptr,
                                               nullptr, &ncorners, kMaxCorners)) ||
      ncorners == 0)
    return false;
  path.corners.reserve(static_cast<std::size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i)
    path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return true;
}

bool NavMeshSystem::SamplePosition(const Vector3& source, NavMeshHit* hit, float maxDistance) {
  if (hit) *hit = NavMeshHit{};
  // Written as a negation so that a NaN distance is refused too.
  if (!(maxDistance > 0) || !EnsureBuilt()) return false;
  const float r = std::min(maxDistance, 1000.0f);
  const float ext[3] = {r, r, r};
  float nearest[3];
  if (!impl_->Nearest(source, ext, nearest)) return false;
  const Vector3 p{nearest[0], nearest[1], nearest[2]};
  const float d = Vector3::Distance(p, source);
  // The search box reaches further than a sphere: for a distance of 1 its corner is 1.73 away, so
  // a point found there is still too far.
  if (d > maxDistance) return false;
  if (hit) *hit = {p, d, true};
  return true;
}

// An agent listed twice would move twice a frame. The list holds plain pointers, so an agent must
// be removed before it is destroyed.
void NavMeshSystem::AddAgent(NavMeshAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

// Does nothing for an agent that is not listed. It must not run inside Update's loop over the same
// list.
void NavMeshSystem::RemoveAgent(NavMeshAgent& agent) {
  std::erase(agents_, &agent);
}

void NavMeshSystem::Update(float dt) {
  // Agents touch only their own object here, so the list cannot change under the loop.
  for (NavMeshAgent* a : agents_) a->Advance(dt);
  // Runs after all agents have moved, so it sees this frame's positions. The push is a distance
  // per frame, not scaled by dt, so it has to be left out while time stands still.
  if (dt > 0) Separate();
}

// Adds up the pushes of all overlapping pairs from a snapshot of positions, and only then moves
// anyone, so no pair sees a neighbour already shifted.
void NavMeshSystem::Separate() {
  crowd_.clear();
  float widest = 0;
  for (NavMeshAgent* a : agents_)
    if (a->avoidOthers && a->updatePosition && a->radius > 0) {
      crowd_.push_back({a, a->nextPosition(), {}});
      widest = std::max(widest, a->radius);
    }
  if (crowd_.size() < 2 || !built()) return;
  // A sweep along x: only neighbours closer than two of the widest radii are compared.
  std::sort(crowd_.begin(), crowd_.end(),
            [](const Crowd& a, const Crowd& b) { return a.position.x < b.position.x; });
  const float reach = 2 * widest;
  bool any = false;
  for (std::size_t i = 0; i < crowd_.size(); ++i) {
    Crowd& a = crowd_[i];
    for (std::size_t j = i + 1; j < crowd_.size(); ++j) {
      Crowd& b = crowd_[j];
      const float dx = a.position.x - b.position.x;
      // Sorted by x, so -dx is the gap and grows with j: once one neighbour is out of reach, so
      // are all after it.
      if (-dx > reach) break;
      const float dz = a.position.z - b.position.z;
      const float dy = a.position.y - b.position.y;
      const float sum = a.agent->radius + b.agent->radius;
      const float d2 = dx * dx + dz * dz;
      // Overlap is measured on the ground plane; agents more than 1 m apart in height, as on two
      // floors, leave each other alone.
      if (d2 >= sum * sum || std::fabs(dy) > 1.0f) continue;
      const float d = std::sqrt(d2);
      // Exactly on top of each other: part them along x, the order of the sweep.
      const Vector3 n = d > 1e-4f ? Vector3(dx / d, 0, dz / d) : Vector3(-1, 0, 0);
      // Each takes half the overlap: radii of 0.4 at a distance of 0.6 give (0.8 - 0.6) / 2 = 0.1
      // m. `n` points from b to a, so a moves along it and b against it.
      const float share = (sum - d) * 0.5f;
      a.push += n * share;
      b.push -= n * share;
      // Walking into each other: both step to their right, so they pass instead of
      // pushing each other back forever.
      const Vector3 va = a.agent->velocity(), vb = b.agent->velocity();
      // Negative while the two close in: with a at the smaller x, n is (-1, 0, 0), and velocities
      // of +1 and -1 along x give 2 * -1 = -2.
      if (Vector3::Dot(va - vb, n) < 0) {
        // (z, 0, -x) is the direction turned a quarter to the right: walking along +z gives +x.
        // Two agents meeting head on thus step to opposite sides.
        a.push += Vector3(va.z, 0, -va.x).normalized() * share;
        b.push += Vector3(vb.z, 0, -vb.x).normalized() * share;
      }
      any = true;
    }
  }
  if (!any) return;
  Impl& m = *impl_;
  for (Crowd& c : crowd_) {
    // Below a tenth of a millimetre, as for agents no one touches or whose pushes cancel out,
    // nothing is moved.
    if (c.push.sqrMagnitude() < 1e-8f) continue;
    // At most half a radius a frame, so a crowd settles instead of jumping.
    const float most = c.agent->radius * 0.5f;
    if (c.push.magnitude() > most) c.push = c.push.normalized() * most;
    // Looks for the floor close by only; an agent that is off the mesh is not pushed.
    const float ext[3] = {c.agent->radius, 1, c.agent->radius};
    float start[3];
    const dtPolyRef ref = m.Nearest(c.position, ext, start);
    if (!ref) continue;
    const float end[3] = {start[0] + c.push.x, start[1], start[2] + c.push.z};
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    // Slides along the mesh's edge instead of crossing it, so a push cannot put an agent through a
    // wall.
    if (dtStatusFailed(m.query->moveAlongSurface(ref, start, end, &m.filter, result, visited,
                                                 &nvisited, 16)) ||
        nvisited == 0)
      continue;
    const dtPolyRef at = visited[nvisited - 1];
    // moveAlongSurface does not fit its result to the ground, so the height is looked up; if that
    // fails, its own value stays.
    float h = result[1];
    m.query->getPolyHeight(at, result, &h);
    Transform& t = c.agent->transform();
    t.SetPosition(Vector3(result[0], h, result[2]) + Vector3(0, c.agent->baseOffset, 0));
    // Agents walk straight at their next corner: pushed to where a wall stands between
    // them and it, they find their way again.
    if (!c.agent->hasPath()) continue;
    const Vector3 corner = c.agent->steeringTarget();
    const float to[3] = {corner.x, corner.y, corner.z};
    float hitT = 0, normal[3];
    dtPolyRef hitPath[16];
    int npath = 0;
    // hitT is the part of the way covered before a wall: 0.4 means blocked and asks for a new
    // path. On a clear way Detour sets it far above 1.
    if (dtStatusSucceed(
            m.query->raycast(at, result, to, &m.filter, &hitT, normal, hitPath, &npath, 16)) &&
        hitT < 1)
      c.agent->SetDestination(c.agent->destination());
  }
}

}  // namespace dt
