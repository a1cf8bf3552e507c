#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Asset.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

// A 20 x 20 floor with a wall across its middle (z = 0) from x = -10 to x = 6: the way from
// the south to the north side goes round its east end.
class NavMeshTest : public SceneFixture {
 protected:
  void SetUp() override {
    GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {20, 1, 20};
    GameObject& wall = Spawn("Wall", {-2, 1, 0});
    wall.AddComponent<BoxCollider>().size = {16, 2, 1};
    ASSERT_TRUE(NavMesh::Build());
  }
  static constexpr Vector3 kSouth{-5, 0, -5}, kNorth{-5, 0, 5};
};

TEST_F(NavMeshTest, PathGoesRoundTheWallAndStaysOnTheMesh) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(kSouth, kNorth, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, kSouth.x, 0.3f);
  EXPECT_NEAR(path.corners.back().z, kNorth.z, 0.3f);
  float east = -100;
  for (const Vector3& c : path.corners) {
    east = std::max(east, c.x);
    EXPECT_NEAR(c.y, 0, 0.3f);
  }
  EXPECT_GT(east, 6.0f);                // round the end of the wall
  EXPECT_GT(path.Length(), 2 * 11.0f);  // far longer than the 10 m straight line
  EXPECT_LT(path.Length(), 2 * 13.5f);

  // Unreachable ends and points far off the mesh.
  EXPECT_FALSE(NavMesh::CalculatePath({50, 0, 50}, kNorth, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinReach) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 2, -4}, &hit, 3));
  EXPECT_NEAR(hit.position.x, 3, 0.2f);
  EXPECT_NEAR(hit.position.y, 0, 0.2f);
  EXPECT_NEAR(hit.distance, 2, 0.2f);
  // Inside the wall the nearest walkable point is beside it, out of the agent's radius.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, &hit, 3));
  EXPECT_GT(std::fabs(hit.position.z), 0.5f + 0.3f);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 30, 0}, &hit, 3));
  EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshTest, AgentWalksRoundTheObstacleArrivesAndReportsWhatIsLeft) {
  GameObject& go = Spawn("Walker", kSouth);
  auto& agent = go.AddComponent<NavMeshAgent>();
  agent.speed = 4;
  agent.stoppingDistance = 0.5f;
  ASSERT_TRUE(agent.SetDestination(kNorth));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  const float total = agent.remainingDistance();
  EXPECT_GT(total, 22);
  StepSeconds(2);
  EXPECT_NEAR(agent.velocity().magnitude(), 4, 0.1f);
  EXPECT_NEAR(agent.remainingDistance(), total - (2 * 4 - 4 * 4 / (2 * agent.acceleration)), 0.5f);
  // It never crosses the wall on the way.
  for (int i = 0; i < 600 && agent.remainingDistance() > agent.stoppingDistance + 0.01f; ++i) {
    Step();
    const Vector3 p = go.transform().position();
    EXPECT_FALSE(p.x < 6 && std::fabs(p.z) < 0.5f) << p.x << " " << p.z;
  }
  StepSeconds(1);
  EXPECT_NEAR(agent.remainingDistance(), 0.5f, 0.05f);
  EXPECT_NEAR(Vector3::Distance(go.transform().position(), kNorth), 0.5f, 0.1f);
  EXPECT_EQ(agent.velocity(), Vector3());
  // It faces where it went last: north-west, towards the end.
  EXPECT_LT((go.transform().rotation() * Vector3::forward()).x, 0);
}

// Without braking an agent keeps its speed into the stopping distance, so "closer than the
// stopping distance" becomes true on arrival, as a chaser's attack test needs.
TEST_F(NavMeshTest, AgentWithoutBrakingEndsJustInsideItsStoppingDistance) {
  GameObject& go = Spawn("Walker", {-5, 0, -8});
  auto& agent = go.AddComponent<NavMeshAgent>();
  agent.speed = 5;
  agent.autoBraking = false;
  agent.stoppingDistance = 3;
  ASSERT_TRUE(agent.SetDestination({5, 0, -8}));
  StepSeconds(4);
  EXPECT_LT(agent.remainingDistance(), 3 - 0.005f) << agent.remainingDistance();
  EXPECT_GT(agent.remainingDistance(), 3 - 5 * 1.0f / 60 - 0.01f);
  EXPECT_EQ(agent.velocity(), Vector3());
}

// Crowd avoidance: two agents meeting head on pass each other, and a group sent to one
// point gathers round it instead of stacking; without it they walk through each other.
TEST_F(NavMeshTest, AvoidingAgentsPassEachOtherAndGatherWithoutOverlapping) {
  for (const bool avoid : {true, false}) {
    auto agent = [&](const Vector3& at) -> NavMeshAgent& {
      GameObject& go = Spawn("Walker", at);
      auto& a = go.AddComponent<NavMeshAgent>();
      a.speed = 2;
      a.avoidOthers = avoid;
      a.radius = 0.4f;
      return a;
    };
    NavMeshAgent& west = agent({-8, 0, -5});
    NavMeshAgent& east = agent({8, 0, -5});
    ASSERT_TRUE(west.SetDestination({8, 0, -5}));
    ASSERT_TRUE(east.SetDestination({-8, 0, -5}));
    float closest = 100;
    for (int i = 0; i < 60 * 12; ++i) {
      Step();
      closest = std::min(closest, Vector3::Distance(west.nextPosition(), east.nextPosition()));
    }
    EXPECT_EQ(closest > 0.7f, avoid) << closest;
    EXPECT_NEAR(west.nextPosition().x, 8, avoid ? 1.0f : 0.1f) << "both get where they went";
    EXPECT_NEAR(east.nextPosition().x, -8, avoid ? 1.0f : 0.1f);

    std::vector<NavMeshAgent*> group;
    for (int k = 0; k < 6; ++k) {
      group.push_back(&agent({-8.0f + 3 * static_cast<float>(k), 0, 5}));
      ASSERT_TRUE(group.back()->SetDestination({0, 0, 7}));
    }
    StepSeconds(10);
    float tightest = 100;
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j)
        tightest = std::min(tightest,
                            Vector3::Distance(group[i]->nextPosition(), group[j]->nextPosition()));
    EXPECT_EQ(tightest > 0.5f, avoid) << tightest;
    for (NavMeshAgent* a : group) {
      NavMeshHit hit;
      EXPECT_TRUE(NavMesh::SamplePosition(a->nextPosition(), &hit, 0.05f)) << "stays on the mesh";
    }
    world.UnloadScene();
    SetUp();
  }
}

TEST_F(NavMeshTest, StopHoldsTheAgentAndWarpMovesItWithoutAPath) {
  GameObject& go = Spawn("Walker", kSouth);
  auto& agent = go.AddComponent<NavMeshAgent>();
  ASSERT_TRUE(agent.SetDestination({5, 0, -5}));
  StepSeconds(0.5);
  agent.Stop();
  const Vector3 held = go.transform().position();
  StepSeconds(0.5);
  EXPECT_EQ(go.transform().position(), held);
  EXPECT_EQ(agent.velocity(), Vector3());
  agent.Resume();
  StepSeconds(0.5);
  EXPECT_GT(go.transform().position().x, held.x + 0.5f);

  ASSERT_TRUE(agent.Warp({-5, 1, 5}));
  EXPECT_NEAR(go.transform().position().y, 0, 0.2f);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);
  EXPECT_FALSE(agent.Warp({80, 0, 80}));
}

TEST_F(NavMeshTest, BuiltFromStaticCollidersOnly) {
  // A loose crate and a trigger are not walls; a ground plane alone is walkable.
  Spawn("Crate", {8, 0.5f, -8}).AddComponent<Rigidbody>();
  world.Find("Crate")->AddComponent<BoxCollider>();
  GameObject& zone = Spawn("Zone", {0, 1, -5});
  zone.AddComponent<BoxCollider>().isTrigger = true;
  ASSERT_TRUE(NavMesh::Build());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, -5}, {8, 0, -5}, path));
  EXPECT_EQ(path.corners.size(), 2u);  // straight through the trigger

  world.Destroy(world.Find("Floor"));
  world.Destroy(world.Find("Wall"));
  Step();
  GameObject& ground = Spawn("Ground");
  ground.AddComponent<PlaneCollider>();
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(NavMesh::CalculatePath({-8, 0, -5}, {8, 0, 5}, path));

  // A plane stood up as a wall gives nothing to walk on: a clear error, no mesh.
  ground.transform().SetRotation(Quaternion::Euler(90, 0, 0));
  log.Clear();
  EXPECT_FALSE(NavMesh::Build());
  EXPECT_TRUE(log.ContainsError("NavMesh: the scene has no walkable ground"));
  EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, -5}, {8, 0, 5}, path));
}

// A street-sized scene is built in tiles: a path across several of them, round a long
// block that straddles tile edges, is whole and stays on the ground.
class NavMeshTilesTest : public SceneFixture {};

TEST_F(NavMeshTilesTest, PathCrossesTileEdgesRoundALongBlock) {
  GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {120, 1, 120};
  GameObject& block = Spawn("Block", {-12.5f, 2, 0});
  block.AddComponent<BoxCollider>().size = {95, 4, 8};  // from the west edge to x = 35
  ASSERT_TRUE(NavMesh::Build());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-40, 0, -30}, {-40, 0, 30}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  float east = -100;
  for (const Vector3& c : path.corners) {
    east = std::max(east, c.x);
    EXPECT_NEAR(c.y, 0, 0.3f);
  }
  EXPECT_GT(east, 35.0f) << "round the east end of the block";
  EXPECT_NEAR(path.corners.back().z, 30, 0.3f);
  EXPECT_GT(path.Length(), 160.0f);  // twice the 80 m to the corner, and along its end
  EXPECT_LT(path.Length(), 185.0f);
  EXPECT_GT(world.System<NavMeshSystem>().polygonCount(), 9) << "more than one tile";
}

// A bake holds a build's tiles and the hash of its geometry: loaded into the same geometry it
// answers exactly as the build did; once a wall has moved it is stale, and a damaged file is
// refused.
TEST_F(NavMeshTest, BakeAnswersLikeTheBuildAndIsStaleOnceTheGeometryMoves) {
  namespace fs = std::filesystem;
  auto& nav = world.System<NavMeshSystem>();
  const std::string path =
      (fs::temp_directory_path() / ("dt-nav-" + std::to_string(::getpid()) + ".navmesh")).string();
  std::string error;
  ASSERT_TRUE(nav.SaveBake(path, &error)) << error;
  const Vector3 queries[][2] = {
      {kSouth, kNorth}, {{8, 0, -8}, {-8, 0, 8}}, {{-9, 0, -2}, {4, 0, -9}}, {{50, 0, 50}, kNorth}};
  std::vector<NavMeshPath> built(std::size(queries));
  std::vector<bool> found(std::size(queries));
  for (std::size_t i = 0; i < std::size(queries); ++i)
    found[i] = nav.CalculatePath(queries[i][0], queries[i][1], built[i]);
  EXPECT_FALSE(nav.fromBake());

  ASSERT_EQ(nav.LoadBake(path, &error), NavMeshSystem::BakeStatus::Loaded) << error;
  EXPECT_TRUE(nav.fromBake());
  for (std::size_t i = 0; i < std::size(queries); ++i) {
    SCOPED_TRACE("query " + std::to_string(i));
    NavMeshPath p;
    EXPECT_EQ(nav.CalculatePath(queries[i][0], queries[i][1], p), found[i]);
    EXPECT_EQ(p.status, built[i].status);
    ASSERT_EQ(p.corners.size(), built[i].corners.size());
    for (std::size_t k = 0; k < p.corners.size(); ++k) {
      EXPECT_FLOAT_EQ(p.corners[k].x, built[i].corners[k].x);
      EXPECT_FLOAT_EQ(p.corners[k].z, built[i].corners[k].z);
    }
  }

  world.Find("Wall")->transform().SetPosition({-1, 1, 0});
  EXPECT_EQ(nav.LoadBake(path, &error), NavMeshSystem::BakeStatus::Stale);
  EXPECT_NE(error.find("stale"), std::string::npos) << error;

  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a mesh";
  EXPECT_EQ(nav.LoadBake(path, &error), NavMeshSystem::BakeStatus::Invalid);
  fs::remove(path);
  EXPECT_EQ(nav.LoadBake(path, &error), NavMeshSystem::BakeStatus::Missing);
}

// When a scene loads, its bake is used if current; a stale one is an error in the log and
// the mesh is built at run time, so paths still work.
TEST(NavMeshBakeTest, SceneLoadUsesItsBakeAndReportsAStaleOne) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("dt-navbake-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  const std::string previous = AssetRegistry::Get().root();
  AssetRegistry::Get().SetRoot(root.string());
  auto scene = [&](float wallX) {
    std::ofstream(root / "scenes/s.json") << R"({"name": "s", "objects": [
      {"id": "floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"id": "wall", "position": [)" << wallX
                                          << R"(, 1, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [16, 2, 1]}}]}]})";
    return (root / "scenes/s.json").string();
  };
  {
    World world;
    ASSERT_TRUE(world.LoadSceneFile(scene(-2)));
    auto& nav = world.System<NavMeshSystem>();
    ASSERT_TRUE(nav.Build(nav.settings()));
    std::string error;
    ASSERT_TRUE(nav.SaveBake(NavMeshSystem::BakePath("s"), &error)) << error;
  }
  {
    World world;
    auto& nav = world.System<NavMeshSystem>();
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneFile(scene(-2)));
    EXPECT_TRUE(nav.fromBake());
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(world.LoadSceneFile(scene(-1)));
    EXPECT_FALSE(nav.fromBake());
    EXPECT_TRUE(log.ContainsError("stale")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    NavMeshPath path;
    EXPECT_TRUE(nav.CalculatePath({-5, 0, -5}, {-5, 0, 5}, path));
  }
  AssetRegistry::Get().SetRoot(previous);
  fs::remove_all(root);
}

}  // namespace
}  // namespace dt::test
