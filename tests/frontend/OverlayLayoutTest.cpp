// What a player sees must not hide what he needs: widgets drawn over each other, read from
// the scenes as generated, with the real hit test for what a tap reaches.
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "level/LevelManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIRect.h"

namespace dt::test {
namespace {

class OverlayLayoutTest : public FrontendFixture {
 protected:
  Rect RectOf(std::string_view name) const { return UIRect::CanvasRectOf(*Any(name)); }
  static bool Meet(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  }
  // Every pair of the named objects that share screen space, as "a / b".
  std::vector<std::string> Overlaps(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i)
      for (std::size_t j = i + 1; j < names.size(); ++j)
        if (Meet(RectOf(names[i]), RectOf(names[j]))) out.push_back(names[i] + " / " + names[j]);
    return out;
  }
  // The widget a tap at the middle of `name` reaches, by object name ("" for none).
  std::string TapReaches(std::string_view name) {
    GameObject* go = Any(name);
    const Canvas* canvas = go ? go->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return "<no canvas>";
    Selectable* hit = UI::Raycast(world, canvas->CanvasToScreen(RectOf(name).center()));
    return hit ? hit->gameObject().name() : "";
  }
};

TEST_F(OverlayLayoutTest, TheVehicleLockAndTheCoinNoteLeaveTheNameAndDescriptionInSight) {
  Load(SceneId::VehicleSelect);
  Step();
  for (const char* vehicle : {"thumb2", "thumb3"}) {
    SCOPED_TRACE(vehicle);
    ASSERT_TRUE(Tap(vehicle));
    ASSERT_TRUE(Tap("buyButton"));  // no coins: the note shows
    const std::string n = std::string("spec") + vehicle[5];
    ASSERT_TRUE(Active("lockImage"));
    ASSERT_TRUE(Active("notEnoughCash"));
    EXPECT_EQ(Overlaps({n + "Name", n + "Text", "lockImage", "priceFrame", "buyButton",
                        "notEnoughCash", "leftButton", "rightButton", "thumb1"}),
              std::vector<std::string>{});
  }
}

TEST_F(OverlayLayoutTest, EveryShopTabIsInReachOverAnOpenItemPage) {
  GameManager::Of(world).CurrentLevel = 1;
  Load(SceneId::Gameplay);
  Step();
  Any("StorePanel")->SetActive(true);
  Step();
  for (const char* page : {"AutoMag II", "Zezedu"}) {
    SCOPED_TRACE(page);
    Any(page)->SetActive(true);
    for (const char* tab : {"tab0", "tab5", "tabZezedu"}) EXPECT_EQ(TapReaches(tab), tab);
    Any(page)->SetActive(false);
  }
  ASSERT_TRUE(UI::Click(world, "tabZezedu"));
  EXPECT_TRUE(Active("Zezedu"));
}

// At the shop of a detour, the store's offer line sits between its title and its tabs.
TEST_F(OverlayLayoutTest, TheShopsOfferLineLeavesTheTitleAndTheTabsClear) {
  GameManager::Of(world).CurrentLevel = 2;
  Coins(5500);
  Load(SceneId::Gameplay);
  Step();
  ASSERT_TRUE(LevelManager::Instance->isGoTOBuy);
  Any("StorePanel")->SetActive(true);
  Step();
  ASSERT_TRUE(Active("storeOffer"));
  EXPECT_EQ(Overlaps({"storeTitle", "storeOffer", "tab0", "tab3", "tabZezedu"}),
            std::vector<std::string>{});
}

TEST_F(OverlayLayoutTest, TheFailureHintLeavesTheFailurePanelButtonsInReach) {
  GameManager::Of(world).CurrentLevel = 5;
  Load(SceneId::Gameplay);
  ASSERT_TRUE(StepUntil([&] { return !Active("loadingScreen"); }, 1));
  Any("levelFailed")->SetActive(true);
  ASSERT_NE(LevelManager::Instance.get(), nullptr);
  LevelManager::Instance->FailedInformation();
  ASSERT_TRUE(Active("hint5"));
  for (const char* b : {"retryButton", "hintButton", "failedMenuButton", "hint5Close"})
    EXPECT_EQ(TapReaches(b), b);
  EXPECT_EQ(Overlaps({"hint5", "retryButton", "hintButton", "failedMenuButton", "failedTitle"}),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace dt::test
