#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "services/IconAds.h"

namespace dt::test {
namespace {

class IconAdsTest : public FrontendFixture {
 protected:
  // The button a tap at the centre of `name` lands on.
  const Selectable* HitAt(std::string_view name) {
    const Canvas* c = Any(name)->GetComponentInParent<Canvas>();
    return UI::Raycast(world, c->CanvasToScreen(UIRect::CanvasRectOf(*Any(name)).center()));
  }
};

// The strip sits in the main menu and in level selection, the two screens a player comes back
// to after a level; it keeps its small icons until a level has been played in this run.
TEST_F(IconAdsTest, TheStripSwapsToLargeIconsOnlyAfterALevelWasPlayed) {
  struct Case {
    SceneId scene;
    bool played;
  };
  for (Case c : {Case{SceneId::MainMenu, false}, Case{SceneId::MainMenu, true},
                 Case{SceneId::LevelSelect, false}, Case{SceneId::LevelSelect, true}}) {
    SCOPED_TRACE(testing::Message() << "scene " << SceneName(c.scene) << " played " << c.played);
    GameManager::Of(world).playAgain = c.played;
    Load(c.scene);
    ASSERT_NE(Comp<IconAds>("IconAds"), nullptr);
    StepSeconds(1.6);
    EXPECT_TRUE(Active("SmallIconAds"));
    EXPECT_FALSE(Active("LargeIconAds")) << "nothing changes before 1.7 s";
    StepSeconds(0.2);
    EXPECT_EQ(Active("SmallIconAds"), !c.played);
    EXPECT_EQ(Active("LargeIconAds"), c.played);
  }
}

TEST_F(IconAdsTest, TappingAnIconOpensItsLinkWhicheverSetIsShown) {
  Load(SceneId::MainMenu);
  StepSeconds(0.5);
  EXPECT_EQ(HitAt("smallIconAd0"), Comp<Button>("smallIconAd0"))
      << "nothing on the menu covers the strip";
  ASSERT_TRUE(Tap("smallIconAd0"));
  EXPECT_EQ(LastUrl(), "file://" + Application::FindDocument("CREDITS.md"));

  GameManager::Of(world).playAgain = true;
  Load(SceneId::LevelSelect);
  StepSeconds(2.0);
  EXPECT_EQ(HitAt("largeIconAd2"), Comp<Button>("largeIconAd2"));
  ASSERT_TRUE(Tap("largeIconAd2"));
  EXPECT_EQ(LastUrl(), "file://" + Application::FindDocument("terms.html"));
}

}  // namespace
}  // namespace dt::test
