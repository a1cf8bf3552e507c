// Civilians: walkers on the navigation mesh from target point to target point, keeping out
// of each other's way; the simple pedestrian who turns right at walls.
#include <algorithm>

#include "ai/AiTestSupport.h"
#include "ai/Papolation.h"
#include "ai/PapulationScript.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

using ai_test::AiFixture;
using dt::Vector3;

namespace {

// A 30 x 30 block with a 4 m sidewalk ring round it, on a wider floor; the four corners of
// the ring are the civilians' target points.
class CiviliansTest : public AiFixture {
 protected:
  void SetUp() override {
    dt::GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {50, 1, 50};
    dt::GameObject& block = Spawn("Block", {0, 2, 0});
    block.AddComponent<dt::BoxCollider>().size = {30, 4, 30};
    ASSERT_TRUE(dt::NavMesh::Build());
    for (const Vector3& c :
         {Vector3{17, 0, 17}, Vector3{-17, 0, 17}, Vector3{-17, 0, -17}, Vector3{17, 0, -17}}) {
      dt::GameObject& p = Spawn("CivilainPoint", c);
      p.SetTag("CivilainPoint");
      dt::BoxCollider& box = p.AddComponent<dt::BoxCollider>();
      box.isTrigger = true;
      box.size = {3, 2, 3};
      box.center = {0, 1, 0};
      box.triggerTag = "Civilian";
      points.emplace_back(&p);
    }
  }

  Papolation& Walker(const Vector3& at) {
    dt::GameObject& go = Spawn("Civilian", at);
    go.SetTag("Civilian");
    dt::CapsuleCollider& body = go.AddComponent<dt::CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.8f;
    body.center = {0, 0.9f, 0};
    // A kinematic body, so the points' triggers hear him.
    go.AddComponent<dt::Rigidbody>().isKinematic = true;
    dt::NavMeshAgent& agent = go.AddComponent<dt::NavMeshAgent>();
    agent.speed = 1.5f;
    agent.avoidOthers = true;
    agent.radius = 0.4f;
    Papolation& p = go.AddComponent<Papolation>();
    p.TargetPoiints = points;
    return p;
  }

  std::vector<dt::Ref<dt::GameObject>> points;
};

TEST_F(CiviliansTest, WalkersRoamTheRingForMinutesOnTheMeshWithoutPilingUp) {
  dt::Random::InitState(7);
  std::vector<Papolation*> walkers;
  for (int k = 0; k < 16; ++k) {
    const float s = -14 + 28.0f * static_cast<float>(k % 8) / 7;
    walkers.push_back(&Walker(k < 8 ? Vector3{s, 0, 17} : Vector3{17, 0, s}));
  }
  std::vector<int> changes(walkers.size(), 0), last(walkers.size(), -1);
  int crowded = 0, samples = 0;
  for (int frame = 0; frame < 60 * 180; ++frame) {
    Step();
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      if (walkers[i]->currentPosition() != last[i]) ++changes[i];
      last[i] = walkers[i]->currentPosition();
    }
    if (frame % 30) continue;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      const Vector3 p = walkers[i]->transform().position();
      // On the ring round the block, never inside it nor off the floor.
      EXPECT_TRUE(std::max(std::fabs(p.x), std::fabs(p.z)) > 15.2f)
          << i << " " << p.x << "," << p.z;
      EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), 25.0f) << i;
      dt::NavMeshHit hit;
      EXPECT_TRUE(dt::NavMesh::SamplePosition(p, &hit, 0.3f)) << i;
      for (std::size_t j = i + 1; j < walkers.size(); ++j) {
        ++samples;
        const Vector3 q = walkers[j]->transform().position();
        if (Vector3::Distance({p.x, 0, p.z}, {q.x, 0, q.z}) < 0.5f) ++crowded;
      }
    }
  }
  for (std::size_t i = 0; i < walkers.size(); ++i)
    EXPECT_GE(changes[i], 4) << "walker " << i << " kept going from point to point";
  // Passing one another they may brush, but never walk inside each other for long.
  EXPECT_LT(crowded, samples / 200) << crowded << " of " << samples;
}

TEST_F(CiviliansTest, APointSendsTheWalkerNeitherOnNorBackToItself) {
  Papolation& p = Walker({17, 0, 0});
  Step();
  for (int k = 0; k < 60; ++k) {
    const int before = p.currentPosition();
    const int at = k % 4;
    p.OnTriggerEnter(*points[static_cast<std::size_t>(at)]->GetComponent<dt::Collider>());
    EXPECT_NE(p.currentPosition(), before);
    EXPECT_NE(p.currentPosition(), at) << "sent to the point he stands in";
  }
  // Two points: passing the other one on the way he keeps his destination; one point: the
  // draw ends at once.
  p.TargetPoiints.resize(2);
  p.OnTriggerEnter(*points[0]->GetComponent<dt::Collider>());
  EXPECT_EQ(p.currentPosition(), 1);
  p.OnTriggerEnter(*points[0]->GetComponent<dt::Collider>());
  EXPECT_EQ(p.currentPosition(), 1);
  p.TargetPoiints.resize(1);
  p.OnTriggerEnter(*points[0]->GetComponent<dt::Collider>());
}

TEST_F(CiviliansTest, PedestrianTurnsRightAtAWallUntilTheWayIsClear) {
  dt::GameObject& go = Spawn("Pedestrian", {0, 0.1f, 20});
  go.AddComponent<dt::CharacterController>().center = {0, 1, 0};
  Spawn("start", {}, &go.transform()).transform().SetLocalPosition({0, 1, 0.5f});
  Spawn("end", {}, &go.transform()).transform().SetLocalPosition({0, 1, 2.5f});
  PapulationScript& ps = go.AddComponent<PapulationScript>();
  ps.moveSpeed = 3;
  Step();
  // Facing north along the floor's edge row, it meets nothing; turn it at the block.
  go.transform().SetEulerAngles({0, 180, 0});
  Step(60 * 2);
  const Vector3 p = go.transform().position();
  EXPECT_GT(p.z, 15.0f) << "stopped short of the block: " << p.z;
  // It has turned right, a quarter turn at a time, away from the block, and walks on.
  EXPECT_LT(Vector3::Dot(go.transform().forward(), {0, 0, -1}), 0.01f);
  const float yaw = go.transform().eulerAngles().y;
  EXPECT_NEAR(std::fmod(yaw + 360.0f, 90.0f) < 45 ? std::fmod(yaw + 360.0f, 90.0f)
                                                  : std::fmod(yaw + 360.0f, 90.0f) - 90,
              0, 0.5f)
      << yaw;
}

}  // namespace
