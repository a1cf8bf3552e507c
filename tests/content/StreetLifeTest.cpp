// The city's street life from the committed scene data: civilians walking the sidewalks of
// every level, and the patrol guards of level 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/CharacterHealth.h"
#include "ai/EnemyBehaviour.h"
#include "ai/GunScript.h"
#include "ai/GunTurret.h"
#include "ai/Papolation.h"
#include "ai/PapulationScript.h"
#include "ai/Patrol.h"
#include "ai/TerrorBehaviour1.h"
#include "content/ContentFixture.h"
#include "platform/kits/AgentHealth.h"
#include "platform/kits/SquadAgent.h"
#include "platform/kits/SquadCaptain.h"
#include "platform/nav/NavMesh.h"

namespace dt::test {
namespace {

class StreetLifeTest : public ContentFixture {
 protected:
  std::vector<GameObject*> Civilians() {
    std::vector<GameObject*> out;
    for (const auto& go : world.objects())
      if (go->activeInHierarchy() && go->GetComponent<Papolation>() && go->CompareTag("Civilian"))
        out.push_back(go.get());
    return out;
  }
};

TEST_F(StreetLifeTest, CiviliansWalkTheSidewalksForMinutesWithoutLeavingThemOrPilingUp) {
  for (int level : {1, 9}) {
    LoadGameplay(level);
    std::vector<GameObject*> civ = Civilians();
    ASSERT_GE(civ.size(), 40u) << "level " << level;
    std::vector<Vector3> start;
    for (GameObject* c : civ) start.push_back(c->transform().position());
    std::vector<int> dest(civ.size(), -1), changes(civ.size(), 0);
    int crowded = 0, offGround = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
      Step();
      if (frame % 60) continue;
      for (std::size_t i = 0; i < civ.size(); ++i) {
        const int d = civ[i]->GetComponent<Papolation>()->currentPosition();
        if (d != dest[i]) ++changes[i];
        dest[i] = d;
        const Vector3 p = civ[i]->transform().position();
        NavMeshHit hit;
        // On the mesh and on the raised sidewalk, never down in the street.
        if (!NavMesh::SamplePosition(p, &hit, 0.3f) || p.y < 0.1f) ++offGround;
        for (std::size_t j = i + 1; j < civ.size(); ++j)
          if (Vector3::Distance(p, civ[j]->transform().position()) < 0.4f) ++crowded;
      }
    }
    EXPECT_EQ(offGround, 0) << "level " << level;
    EXPECT_LE(crowded, 2) << "level " << level;
    int walked = 0;
    for (std::size_t i = 0; i < civ.size(); ++i)
      if (changes[i] >= 2 && Vector3::Distance(start[i], civ[i]->transform().position()) > 5)
        ++walked;
    EXPECT_GE(walked, static_cast<int>(civ.size()) * 9 / 10) << "level " << level;
    world.UnloadScene();
  }
}

// The simple pedestrians start in the corners of the ring road and walk round the city
// along its guard rail, turning right at each corner; one who meets another turns right
// too, and may walk into the streets. Inside the rail, on the ground and walking, always.
TEST_F(StreetLifeTest, PedestriansWalkTheCityInsideItsRailWithoutStopping) {
  LoadGameplay(1);
  std::vector<GameObject*> peds;
  for (const auto& go : world.objects())
    if (go->activeInHierarchy() && go->GetComponent<PapulationScript>()) peds.push_back(go.get());
  ASSERT_GE(peds.size(), 8u);
  std::vector<Vector3> last;
  for (GameObject* p : peds) last.push_back(p->transform().position());
  std::vector<float> walked(peds.size(), 0);
  int outside = 0, ring = 0;
  for (int s = 0; s < 300; ++s) {
    StepSeconds(1);
    for (std::size_t i = 0; i < peds.size(); ++i) {
      const Vector3 p = peds[i]->transform().position();
      // The rail's inner face is 229.75 m out; the sidewalks' curb is 0.15 m high.
      const float far = std::max(std::abs(p.x), std::abs(p.z));
      if (far > 229.75f || p.y < -0.05f || p.y > 0.5f) ++outside;
      ring += far > 215;
      walked[i] += Vector3::Distance(last[i], p);
      last[i] = p;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(ring, static_cast<int>(peds.size()) * 300 * 9 / 10) << "mostly on the ring road";
  // Five minutes at 1.3 m/s, less the turns.
  for (std::size_t i = 0; i < peds.size(); ++i) EXPECT_GT(walked[i], 330) << i;
}

TEST_F(StreetLifeTest, Level6HasTwoRiflemenAndOneMeleeGuardOnTheirRounds) {
  LoadGameplay(6);
  int ranged = 0, melee = 0;
  std::vector<Patrol*> guards;
  ForEachUnder(lm->Levels[5].Level_Object.get(), [&](GameObject& go) {
    if (Patrol* p = go.GetComponent<Patrol>()) {
      guards.push_back(p);
      EXPECT_TRUE(go.CompareTag("PatrolAi"));
      EXPECT_GE(p->points.size(), 2u);
      const bool gun = go.GetComponentInChildren<GunScript>() != nullptr;
      if (p->enemytype == Patrol::EnemyType::Range) {
        ++ranged;
        EXPECT_TRUE(gun) << go.name();
      } else {
        ++melee;
      }
    }
  });
  EXPECT_EQ(ranged, 2);
  EXPECT_EQ(melee, 1);
  ASSERT_NE(world.Find("DeathSound"), nullptr);
  // Far from the player they walk their rounds.
  std::vector<Vector3> start;
  for (Patrol* p : guards) start.push_back(p->transform().position());
  StepSeconds(1);  // the player is placed at the spawn point
  lm->Player_Main->transform().SetPosition({-150, 0, 150});
  StepSeconds(20);
  for (std::size_t i = 0; i < guards.size(); ++i) {
    EXPECT_EQ(guards[i]->AIState, Patrol::State::Run);
    EXPECT_GT(Vector3::Distance(start[i], guards[i]->transform().position()), 3);
  }
}

TEST_F(StreetLifeTest, Level9HasASquadOfEightCountedAgentsAndTurretsThatFireInTheirZone) {
  LoadGameplay(9);
  int agents = 0;
  SquadCaptain* captain = nullptr;
  std::vector<GunTurret*> turrets;
  ForEachUnder(lm->Levels[8].Level_Object.get(), [&](GameObject& go) {
    if (go.GetComponent<SquadAgent>()) {
      ++agents;
      EXPECT_TRUE(go.GetComponent<EnemyBehaviour>()) << go.name();
      EXPECT_TRUE(go.GetComponentInChildren<CharacterHealth>()) << go.name();
      EXPECT_TRUE(go.GetComponent<AgentHealth>()->invincible) << go.name();
    }
    if (auto* c = go.GetComponent<SquadCaptain>()) captain = c;
    if (auto* t = go.GetComponentInChildren<GunTurret>();
        t && !go.GetComponent<SquadAgent>() && go.GetComponent<TerrorBehaviour1>()) {
      EXPECT_FALSE(go.GetComponent<TerrorBehaviour1>()->enabled()) << "the post only shoots";
      turrets.push_back(t);
    }
  });
  EXPECT_EQ(agents, 8);
  ASSERT_NE(captain, nullptr);
  EXPECT_EQ(captain->squad.size(), 7u);
  ASSERT_EQ(turrets.size(), 2u);
  // A player in a post's zone is fired at without any firing zone.
  StepSeconds(1);
  GunTurret& gun = *turrets[0];
  lm->Player_Main->transform().SetPosition(gun.transform().position() + Vector3(6, -2.4f, 0));
  StepSeconds(4);
  EXPECT_TRUE(gun.engaged());
  EXPECT_GE(gun.shotsFired(), 2);
}

}  // namespace
}  // namespace dt::test
