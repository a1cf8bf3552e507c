// The marker components the code finds objects by: on every object of their kind in the
// shipped gameplay scene and on nothing else, so a lookup by type finds what a lookup by
// name found.
#include <gtest/gtest.h>

#include <map>

#include "ai/DeathSound.h"
#include "content/ContentFixture.h"
#include "level/BriefingGo.h"
#include "platform/ui/Button.h"
#include "player/HeadZone.h"
#include "state/FinishPoint.h"
#include "state/FiringZone.h"
#include "state/Objective.h"
#include "story/myDialogSystem.h"
#include "vehicles/FriendPoint.h"

namespace dt::test {
namespace {

class MarkerTest : public ContentFixture {};

TEST_F(MarkerTest, TheObjectsFoundByTypeOrFlagAreThoseOnceFoundByName) {
  LoadGameplay(1, false);
  int finishes = 0, zones = 0, heads = 0;
  ForEachUnder(nullptr, [&](GameObject& go) {
    const Objective* objective = go.GetComponent<Objective>();
    const bool finish = go.CompareTag("FinishPoint") || (objective && objective->kind == "finish");
    EXPECT_EQ(go.GetComponent<FinishPoint>() != nullptr, finish) << go.Path();
    EXPECT_EQ(go.GetComponent<FiringZone>() != nullptr, go.CompareTag("FiringStart")) << go.Path();
    EXPECT_EQ(go.GetComponent<HeadZone>() != nullptr, go.name() == "head") << go.Path();
    heads += go.name() == "head";
    EXPECT_EQ(go.GetComponent<DeathSound>() != nullptr, go.name() == "DeathSound") << go.Path();
    EXPECT_EQ(go.GetComponent<FriendPoint>() != nullptr, go.name() == "part1") << go.Path();
    if (const myDialogSystem* d = go.GetComponent<myDialogSystem>()) {
      EXPECT_EQ(d->pausesGame, go.name() == "InstructionDialog2") << go.Path();
    }
    finishes += finish;
    zones += go.CompareTag("FiringStart");
  });
  EXPECT_GT(finishes, 0);
  EXPECT_GT(zones, 0);
  EXPECT_GT(heads, 0);
}

TEST_F(MarkerTest, EachLevelsBriefingHasOneMarkedGoThatStartsIt) {
  LoadGameplay(1, false);
  std::map<int, int> perLevel;
  for (const BriefingGo* b : world.FindObjectsOfType<BriefingGo>(true)) {
    ++perLevel[b->level];
    EXPECT_NE(b->gameObject().GetComponent<Button>(), nullptr) << b->gameObject().Path();
  }
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(perLevel[level], 1) << "level " << level;
  EXPECT_EQ(perLevel.size(), 10u);

  // Found by its marker, the running level's Go closes its briefing as a tap does.
  for (int level : {5, 10}) {
    SCOPED_TRACE(level);
    LoadGameplay(level, false);
    ASSERT_TRUE(lm->BriefingShown());
    BriefingGo* go = nullptr;
    for (BriefingGo* b : world.FindObjectsOfType<BriefingGo>())
      if (b->level == level) go = b;
    ASSERT_NE(go, nullptr) << "the shown briefing's Go is active";
    ASSERT_TRUE(UI::Click(go->gameObject()));
    Step();
    EXPECT_FALSE(lm->BriefingShown());
  }
}

}  // namespace
}  // namespace dt::test
