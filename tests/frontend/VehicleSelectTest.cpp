/*
 * Exercises the vehicle selection screen: browsing, buying, choosing a vehicle to play with, and
 * leaving. SetUp loads the scene and finds BusSelection. Taps on arrows and thumbs change the
 * static vehcileNumber, which runs from 1 to 3, and the price, locks, description, frame and model
 * on the stand must follow it. Ownership is kept in the settings store under keys such as
 * "Vehicle2", so tests can grant a vehicle there and have SetLock refresh the screen. Where a
 * button is hidden, the test calls the method behind it directly.
 */
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/vehicleselect/BusSelection.h"
#include "platform/render/ModelRenderer.h"
#include "services/Advertising.h"

namespace dt::test {
namespace {

class VehicleSelectTest : public FrontendFixture {
 protected:
  void SetUp() override {
    Load(SceneId::VehicleSelect);
    Step();
    bs = Comp<BusSelection>("BusSelection");
    ASSERT_NE(bs, nullptr);
  }
  // The one description panel shown, 1-based; 0 for none or several.
  int ShownSpec() {
    // A second active panel turns the count to -1, and a third keeps it there because -1 is not
    // zero. The return then maps it to 0.
    int shown = 0;
    for (int i = 1; i <= 3; ++i)
      if (Active(("spec" + std::to_string(i)).c_str())) shown = shown ? -1 : i;
    return shown < 0 ? 0 : shown;
  }
  BusSelection* bs = nullptr;
};

TEST_F(VehicleSelectTest, FirstEntryOwnsOnlyTheFirstVehicle) {
  EXPECT_EQ(events.back(), "Vehicle_Selection");
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
  EXPECT_EQ(SettingsStore::Instance().GetInt("Vehicle1"), 1);
  EXPECT_FALSE(Active("thumb1Lock"));
  EXPECT_TRUE(Active("thumb2Lock"));
  EXPECT_TRUE(Active("thumb3Lock"));
  EXPECT_TRUE(Active("playButton"));
  EXPECT_FALSE(Active("buyButton"));
  EXPECT_FALSE(Active("priceFrame"));
  EXPECT_EQ(TextOf("priceText"), "Purchased");

  // One step right reaches vehicle 2, still locked at 3000, so the buy button takes the place of
  // the play button.
  ASSERT_TRUE(Tap("rightButton"));
  EXPECT_EQ(TextOf("priceText"), "3000");
  EXPECT_TRUE(Active("priceFrame"));
  EXPECT_TRUE(Active("lockImage"));
  EXPECT_TRUE(Active("buyButton"));
  EXPECT_FALSE(Active("playButton"));
  ASSERT_TRUE(Tap("thumb3"));
  EXPECT_EQ(TextOf("priceText"), "6000");
  EXPECT_EQ(ShownSpec(), 3);
}

TEST_F(VehicleSelectTest, BrowsingWrapsAroundBothEnds) {
  ASSERT_TRUE(Tap("leftButton"));
  EXPECT_EQ(BusSelection::vehcileNumber, 3);
  EXPECT_EQ(ShownSpec(), 3);
  ASSERT_TRUE(Tap("rightButton"));
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
  EXPECT_EQ(ShownSpec(), 1);
  // Three steps right from vehicle 1 make a full circle: 2, 3, 1.
  ASSERT_TRUE(Tap("rightButton"));
  ASSERT_TRUE(Tap("rightButton"));
  ASSERT_TRUE(Tap("rightButton"));
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
}

// The frame round a thumb marks the vehicle shown, however the player got to it: arrows,
// thumbs, and arrows again after a thumb.
TEST_F(VehicleSelectTest, TheHighlightFollowsTheShownVehicle) {
  // Gives the number of the framed thumb, 0 for none and -1 for several, so a frame left behind on
  // another thumb fails the comparison.
  auto framed = [&] {
    int shown = 0;
    for (int i = 1; i <= 3; ++i)
      if (Active(("thumb" + std::to_string(i) + "Frame").c_str())) shown = shown ? -1 : i;
    return shown;
  };
  EXPECT_EQ(framed(), 1);
  struct Case {
    const char* tap;
    int shown;
  };
  // The taps build on each other from vehicle 1 and can't be reordered: 2, 3, 1 by wrapping, 3 by
  // wrapping back, 2, 1.
  for (const Case& c : {Case{"rightButton", 2}, Case{"thumb3", 3}, Case{"rightButton", 1},
                        Case{"leftButton", 3}, Case{"thumb2", 2}, Case{"leftButton", 1}}) {
    SCOPED_TRACE(c.tap);
    ASSERT_TRUE(Tap(c.tap));
    EXPECT_EQ(BusSelection::vehcileNumber, c.shown);
    EXPECT_EQ(ShownSpec(), c.shown);
    EXPECT_EQ(framed(), c.shown);
  }
}

TEST_F(VehicleSelectTest, BuyingDeductsThePriceOnceAndOnlyWhenAffordable) {
  // One coin short of the 3000 that vehicle 2 costs.
  Coins(2999);
  ASSERT_TRUE(Tap("rightButton"));
  ASSERT_TRUE(Tap("buyButton"));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 2999);
  EXPECT_EQ(SettingsStore::Instance().GetInt("Vehicle2"), 0);
  EXPECT_TRUE(log.Contains("yOU DON HAVE ENOUGH  CASH"));
  EXPECT_TRUE(Active("notEnoughCash")) << "the player sees why, not only the log";
  // The notice is waited out here, so that the last check of this test can't see it left over from
  // the first attempt.
  StepSeconds(bs->notEnoughCashTime + 0.1);
  EXPECT_FALSE(Active("notEnoughCash"));

  // 5000 less the price of 3000 leaves 2000.
  Coins(5000);
  ASSERT_TRUE(Tap("buyButton"));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 2000);
  EXPECT_EQ(TextOf("balanceText"), "2000");
  EXPECT_FALSE(Active("buyButton"));
  EXPECT_TRUE(Active("playButton"));
  EXPECT_FALSE(Active("thumb2Lock"));
  EXPECT_EQ(TextOf("priceText"), "Purchased");
  EXPECT_FALSE(SettingsStore::Instance().HasPendingChanges()) << "ownership saved with the coins";
  EXPECT_EQ(SettingsStore::Instance().GetInt("Vehicle2"), 1);

  // The buy button is hidden by now, so the method is called directly. A second charge would show
  // in the balance.
  bs->BuyButton();  // owned already
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 2000);
  EXPECT_FALSE(Active("notEnoughCash"));
}

TEST_F(VehicleSelectTest, PlayNeedsAnOwnedVehicleAndSavesTheChoice) {
  ASSERT_TRUE(Tap("rightButton"));
  // Vehicle 2 is locked and its play button hidden, so the method is called directly. It must
  // refuse before any load starts, which leaves async null.
  bs->SelectVehicle();
  EXPECT_TRUE(log.Contains("Please puy the Bus first"));
  EXPECT_EQ(bs->async, nullptr);

  // Granting the vehicle in the store alone doesn't update the screen; SetLock reads it again and
  // brings the play button back.
  SettingsStore::Instance().SetInt("Vehicle2", 1);
  bs->SetLock();
  ASSERT_TRUE(Tap("playButton"));
  EXPECT_TRUE(Active("loadingPanel"));
  // The same choice is kept in two ways: the saved number counts from 1, vehicleSelected from 0.
  EXPECT_EQ(SettingsStore::Instance().GetInt("Playerno"), 2);
  EXPECT_EQ(GameManager::Of(world).vehicleSelected, 1);
  EXPECT_TRUE(static_cast<LocalAdvertising&>(Advertising::Service()).bigBannerVisible);
  ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));
}

TEST_F(VehicleSelectTest, ABadVehicleNumberIsReportedNotRead) {
  bs->setVehiclenumber(7);
  EXPECT_TRUE(log.ContainsError("vehicle 7 has no entry in prices"));
  bs->BuyButton();
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 0);
}

TEST_F(VehicleSelectTest, BackAndMenu) {
  ASSERT_TRUE(Tap("backButton"));
  Step();
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
  Load(SceneId::VehicleSelect);
  Step();
  ASSERT_TRUE(Tap("menuButton"));
  Step();
  EXPECT_EQ(Scene(), SceneId::MainMenu);
}

TEST_F(VehicleSelectTest, TheBackKeyStepsBackOnceButNotWhileTheLevelLoads) {
  // The key is held over the change of scene, so level selection must not take the same press as
  // its own step back.
  PressBack(10);
  Step(12);
  EXPECT_EQ(Scene(), SceneId::LevelSelect) << "one step, however long the key is held";

  Load(SceneId::VehicleSelect);
  Step();
  ASSERT_TRUE(Tap("playButton"));
  // The press arrives when the load has already begun, and the scene reached must still be the
  // gameplay.
  PressBack();
  ASSERT_TRUE(WaitForScene(SceneId::Gameplay));
}

// The stand shows only the model of the vehicle browsed, the bike's for the third, and
// keeps turning it.
TEST_F(VehicleSelectTest, TheStandShowsTheBrowsedVehicleTurning) {
  const char* models[] = {"Compact", "Hothatch", "Sportsbike"};
  auto shown = [&] {
    int on = 0;
    for (int i = 0; i < 3; ++i)
      if (Active(models[i])) on = on ? -1 : i + 1;
    return on;
  };
  GameObject* stand = Any("Stand");
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(shown(), 1);
  const Quaternion before = stand->transform().rotation();
  StepSeconds(1);
  // The stand turns about 30 degrees a second, with 3 degrees allowed for frame steps.
  EXPECT_NEAR(Quaternion::Angle(before, stand->transform().rotation()), 30, 3);
  for (int expect : {2, 3, 1}) {
    ASSERT_TRUE(Tap("rightButton"));
    Step();
    EXPECT_EQ(shown(), expect);
  }
  ASSERT_TRUE(Tap("thumb3"));
  Step();
  EXPECT_EQ(shown(), 3);
  const ModelRenderer* bike = Any("Sportsbike")->GetComponentInChildren<ModelRenderer>();
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->model, "models/vehicles/bike.md2");
  // A model name alone proves little; a body shows that the file was really loaded.
  EXPECT_NE(bike->body(), nullptr);
}

}  // namespace
}  // namespace dt::test
