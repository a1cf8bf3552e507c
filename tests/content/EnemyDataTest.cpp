// What the gunmen of the levels require of the scene data.
#include <gtest/gtest.h>

#include "ai/EnemyBehaviour.h"
#include "ai/TerrorBehaviour1.h"
#include "content/ContentFixture.h"

namespace dt::test {
namespace {

using EnemyDataTest = ContentFixture;

// Gunmen aim at one of three characters and movers pick among three routes: short lists
// would index out of range or redraw forever.
TEST_F(EnemyDataTest, GunmenHaveTargetsAndRoutes) {
  LoadGameplay(1);
  int gunmen = 0;
  ForEachUnder(nullptr, [&](GameObject& go) {
    auto* t = go.GetComponent<TerrorBehaviour1>();
    if (!t) return;
    ++gunmen;
    ASSERT_EQ(t->targets.size(), 3u) << go.Path();
    for (const auto& target : t->targets) EXPECT_TRUE(target) << go.Path();
    if (t->enemyLevel < 2) return;
    for (const auto* r : {&t->attackwaypoints1, &t->attackwaypoints2, &t->attackwaypoints3}) {
      EXPECT_FALSE(r->empty()) << go.Path();
      for (const auto& p : *r) EXPECT_TRUE(p) << go.Path();
    }
  });
  EXPECT_GE(gunmen, 10);
}

// The objective count of a level is exactly what can lower it: each enemy's death and
// each finish point.
TEST_F(EnemyDataTest, ObjectiveCountsMatchTheMissionContent) {
  for (int level : {5, 9, 10}) {
    SCOPED_TRACE("level " + std::to_string(level));
    LoadGameplay(level);
    const Level_Data& r = lm->Levels[level - 1];
    int counted = 0;
    ForEachUnder(r.Level_Object.get(), [&](GameObject& go) {
      if (go.GetComponent<EnemyBehaviour>() && go.tag() != "Civilian") ++counted;
      if (go.tag() == "FinishPoint") ++counted;
    });
    EXPECT_EQ(counted, r.Objective);
  }
}

}  // namespace
}  // namespace dt::test
