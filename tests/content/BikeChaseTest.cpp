// Level 7's chase on the shipped data: the turret posts on the ring road and the car that
// chases the bike shoot at the rider and hit him, while the level pilot rides to the finish
// and still wins. Each of the two is also played alone, so each is seen to hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/GunTurret.h"
#include "app/pilot/LevelPilot.h"
#include "content/ContentFixture.h"
#include "player/playercontroller.h"
#include "vehicles/BikeExit.h"
#include "vehicles/Pursuit.h"

namespace dt::test {
namespace {

enum class Shooters { Both, PostsOnly, PursuerOnly };

class BikeChaseTest : public ContentFixture, public ::testing::WithParamInterface<Shooters> {};

TEST_P(BikeChaseTest, TheRiderIsShotAtAndHitOnTheWayToTheFinish) {
  LoadGameplay(7);
  LevelPilot pilot(world);
  pilot.Begin(7);
  const BikeExit* bike = world.FindObjectOfType<BikeExit>();
  const Pursuit* chase = world.FindObjectOfType<Pursuit>();
  ASSERT_NE(bike, nullptr);
  ASSERT_NE(chase, nullptr);
  std::vector<GunTurret*> posts, chasers;
  for (GunTurret* g : world.FindObjectsOfType<GunTurret>()) {
    GameObject& owner = g->transform().parent()->gameObject();
    if (owner.name().starts_with("TurretPost")) posts.push_back(g);
    if (&owner == &chase->gameObject()) chasers.push_back(g);
  }
  ASSERT_EQ(posts.size(), 5u);
  ASSERT_EQ(chasers.size(), 1u);
  if (GetParam() == Shooters::PostsOnly) chase->gameObject().SetActive(false);
  if (GetParam() == Shooters::PursuerOnly)
    for (GunTurret* g : posts) g->transform().parent()->gameObject().SetActive(false);

  auto* pc = lm->Player_Main->GetComponent<playercontroller>();
  float ridingLoss = 0, last = pc->hitpoints, nearest = 1e9f;
  int postShots = 0, chaserShots = 0;
  const auto shots = [](const std::vector<GunTurret*>& guns) {
    int n = 0;
    for (const GunTurret* g : guns) n += g->shotsFired();
    return n;
  };
  bool chased = false;
  for (int i = 0; i < 60 * 200 && !GameManager::Of(world).GameStatus; ++i) {
    pilot.Drive();
    const int p0 = shots(posts), c0 = shots(chasers);
    Step();
    if (!bike->opened) continue;
    postShots += shots(posts) - p0;
    chaserShots += shots(chasers) - c0;
    ridingLoss += std::max(0.0f, last - pc->hitpoints);
    last = pc->hitpoints;
    if (chase->gameObject().activeSelf()) {
      chased = chased || chase->chasing();
      nearest = std::min(
          nearest, Vector3::Distance(chase->transform().position(), bike->transform().position()));
    }
  }
  EXPECT_EQ(GameManager::Of(world).GameStatus.value_or("playing"), "Win");
  EXPECT_GT(ridingLoss, 0) << "the rider is hit";
  if (GetParam() != Shooters::PursuerOnly) {
    EXPECT_GT(postShots, 0) << "the posts fire at the bike";
  }
  if (GetParam() != Shooters::PostsOnly) {
    EXPECT_TRUE(chased) << "the car gives chase once the bike is ridden";
    EXPECT_GT(chaserShots, 0) << "its gunner fires at the bike";
    EXPECT_LT(nearest, 25) << "it keeps up";
  }
}

INSTANTIATE_TEST_SUITE_P(Chase, BikeChaseTest,
                         ::testing::Values(Shooters::Both, Shooters::PostsOnly,
                                           Shooters::PursuerOnly));

using PursuitTest = ContentFixture;

// Before the bike is ridden the car waits where it stands.
TEST_F(PursuitTest, ThePursuerWaitsUntilTheBikeIsRidden) {
  LoadGameplay(7);
  const Pursuit* chase = world.FindObjectOfType<Pursuit>();
  ASSERT_NE(chase, nullptr);
  const Vector3 at = chase->transform().position();
  StepSeconds(10);
  EXPECT_FALSE(chase->chasing());
  EXPECT_LT(Vector3::Distance(chase->transform().position(), at), 1.5f);
}

}  // namespace
}  // namespace dt::test
