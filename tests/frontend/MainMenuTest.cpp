/*
 * Drives the main menu scene through taps by object name, back presses and fixed-clock steps, then
 * reads the outcome from the widgets, the wallet, the analytics events and the last opened link.
 * Loading the scene and running one frame comes before each test body, so the tests start from a
 * menu that is already running. The reward tests also shorten the videos of the local advertising
 * service and follow the payment from the video's end into the wallet. Elapsed time comes from
 * stepping frames, so the margins around each deadline are counted in frames and not in real
 * waiting.
 */
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/mainmenu/MenuFlyover.h"
#include "frontend/mainmenu/RateSystem.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "services/Advertising.h"

namespace dt::test {
namespace {

class MainMenuTest : public FrontendFixture {
 protected:
  void SetUp() override {
    Load(SceneId::MainMenu);
    Step();
  }
  // The cast is unchecked: it holds only while the installed service is a LocalAdvertising, so a
  // test that installs another kind must not call this.
  LocalAdvertising& Ads() { return static_cast<LocalAdvertising&>(Advertising::Service()); }
  // How many of the five stars show the chosen picture.
  int ChosenStars() {
    // Comp also finds inactive objects, so the count can be read whether or not the dialog is
    // open.
    auto* rate = Comp<RateSystem>("RateDialog");
    int n = 0;
    for (int s = 1; s <= 5; ++s)
      if (Comp<Image>("star" + std::to_string(s))->sprite == rate->ClickedStar) ++n;
    return n;
  }
};

TEST_F(MainMenuTest, StartUpAndPlay) {
  // Comparing the whole list also catches a start-up event that is logged twice.
  EXPECT_EQ(events, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(world.time().targetFrameRate, 60);
  EXPECT_FALSE(Ads().bigBannerVisible);
  ASSERT_TRUE(Tap("playButton"));
  Step();
  EXPECT_EQ(Scene(), SceneId::MainMenu) << "Play tells the story first";
  EXPECT_TRUE(Active("storyBoard"));
  ASSERT_TRUE(Tap("storyBoardSkip"));
  Step();
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
}

// The backdrop camera circles the city's centre at its radius and height, looking at it,
// and keeps turning while the game clock is stopped (a paused game returns to the menu).
TEST_F(MainMenuTest, TheBackdropCameraCirclesTheCityOnRealTime) {
  auto* fly = Comp<MenuFlyover>("MenuCamera");
  ASSERT_NE(fly, nullptr);
  ASSERT_NE(Any("City"), nullptr) << "the city stands behind the menu";
  // With the scale at 0 the steps below add no game time, so the angle can only change if the
  // camera turns on unscaled time.
  world.time().timeScale = 0;
  const Transform& cam = fly->transform();
  const Vector3 first = cam.position();
  const float a0 = fly->angle();
  StepSeconds(4);
  const Vector3 now = cam.position();
  EXPECT_NEAR(fly->angle() - a0, 4 * fly->degreesPerSecond, 0.2f);
  EXPECT_GT(Vector3::Distance(first, now), 1.0f) << "the camera stands still";
  for (const Vector3& p : {first, now}) {
    // Dropping the height difference splits the check in two: the distance on the ground must
    // equal the radius, and the height is compared on its own.
    const Vector3 flat(p.x - fly->pivot.x, 0, p.z - fly->pivot.z);
    EXPECT_NEAR(flat.magnitude(), fly->radius, 0.01f);
    EXPECT_NEAR(p.y - fly->pivot.y, fly->height, 0.01f);
  }
  const Vector3 toPivot = (fly->pivot - now).normalized();
  // Both vectors have length 1, so the dot product is the cosine of the angle between them: 0.999
  // allows about 2.5 degrees.
  EXPECT_GT(Vector3::Dot(cam.forward(), toPivot), 0.999f) << "the camera looks away";
}

TEST_F(MainMenuTest, AWatchedVideoPaysOnlyWhileTheMenuIsEnabled) {
  Coins(250);
  Ads().rewardedLength = 0.5f;
  ASSERT_TRUE(Tap("freeCoinsButton"));
  StepSeconds(0.6);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 350);
  EXPECT_EQ(SettingsStore::Instance().GetInt("COINS_EARNED"), 350);

  // Leaving the menu before the video ends pays nothing.
  ASSERT_TRUE(Tap("freeCoinsButton"));
  // The video is still running here; its half second ends during the next step, while the menu is
  // disabled.
  Any("MainMenu")->SetActive(false);
  StepSeconds(0.6);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 350);
  Any("MainMenu")->SetActive(true);
  // Raising the event directly stands for a finished video. One payment takes 350 to 450; a
  // handler subscribed twice would give 550.
  Advertising::Service().RewardedVideoWatched.Raise();
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 450) << "subscribed again once enabled";
}

TEST_F(MainMenuTest, TheVideoShowsACountdownOverTheMenuAndBlocksItsButtons) {
  // The countdown rounds up: just under 2.5 s left reads 3, about 1.9 s reads 2 and about 0.9 s
  // reads 1.
  Ads().rewardedLength = 2.5f;
  ASSERT_TRUE(Tap("freeCoinsButton"));
  Step();
  ASSERT_TRUE(Active("AdPlaceholder"));
  EXPECT_EQ(TextOf("adCountdown"), "Your reward in 3 s");
  const Canvas* menu = Any("playButton")->GetComponentInParent<Canvas>();
  const Vector2 play = menu->CanvasToScreen(UIRect::CanvasRectOf(*Any("playButton")).center());
  // Raycast yields only a selectable, so null shows that no button takes the tap; RaycastObject
  // then names what does cover that point.
  EXPECT_EQ(UI::Raycast(world, play), nullptr) << "the panel covers the menu";
  GameObject* hit = UI::RaycastObject(world, play);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Path().rfind("AdPlaceholder/", 0), 0u) << hit->Path();
  StepSeconds(0.6);
  EXPECT_EQ(TextOf("adCountdown"), "Your reward in 2 s");
  StepSeconds(1.0);
  EXPECT_EQ(TextOf("adCountdown"), "Your reward in 1 s");
  StepSeconds(1.0);
  EXPECT_FALSE(Active("AdPlaceholder"));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 100);
}

TEST_F(MainMenuTest, AVideoCutShortByASceneChangePaysNothingAndTheNextOnePlays) {
  Ads().rewardedLength = 1.0f;
  ASSERT_TRUE(Tap("freeCoinsButton"));
  StepSeconds(0.3);
  ASSERT_TRUE(Ads().videoShowing);
  Load(SceneId::LevelSelect);
  // 0.3 s and 1.0 s together pass the video's 1 s length, so a reward still pending would have
  // been paid by now.
  StepSeconds(1.0);
  EXPECT_FALSE(Ads().videoShowing);
  Load(SceneId::MainMenu);
  Step();
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 0) << "a cut-short video pays nothing";

  // A second full video shows that the interrupted one did not leave the service busy.
  ASSERT_TRUE(Tap("freeCoinsButton"));
  EXPECT_TRUE(Active("AdPlaceholder"));
  StepSeconds(1.1);
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 100);
}

// The phone's back key and the desktop's Escape both ask before quitting, and the question
// shows over the rating dialog when that is open.
TEST_F(MainMenuTest, BackAsksBeforeQuittingOnEveryPlatform) {
  for (RuntimePlatform p :
       {RuntimePlatform::LinuxPlayer, RuntimePlatform::WindowsPlayer, RuntimePlatform::Android}) {
    SCOPED_TRACE(static_cast<int>(p));
    Application::SetPlatform(p);
    PressBack();
    Step(2);
    EXPECT_TRUE(Active("exitDialog"));
    // Closing the question lets the next platform start from a closed dialog.
    ASSERT_TRUE(Tap("exitNo"));
    EXPECT_FALSE(Active("exitDialog"));
  }
  ASSERT_TRUE(Tap("rateButton"));
  PressBack();
  Step(2);
  const Canvas* c = Any("exitNo")->GetComponentInParent<Canvas>();
  const Vector2 stay = c->CanvasToScreen(UIRect::CanvasRectOf(*Any("exitNo")).center());
  EXPECT_EQ(UI::Raycast(world, stay), Comp<Button>("exitNo")) << "drawn over the rating dialog";
  ASSERT_TRUE(Tap("exitNo"));
  EXPECT_TRUE(Active("RateDialog"));
  EXPECT_FALSE(Active("exitDialog"));
  ASSERT_TRUE(Tap("quitButton"));
  ASSERT_TRUE(Tap("exitYes"));
  EXPECT_TRUE(world.quitRequested());
}

// The shipped settings name documents the game ships: each opens as a link to its file.
std::string Opened(const std::string& link) {
  return link.rfind("doc:", 0) == 0 ? "file://" + Application::FindDocument(link.substr(4)) : link;
}

TEST_F(MainMenuTest, LinksOpenTheirSettings) {
  const Application::Settings& s = Application::settings();
  ASSERT_TRUE(Tap("storePageButton"));
  EXPECT_EQ(LastUrl(), Opened(s.storePage));
  EXPECT_EQ(events.back(), "RateUs");
  ASSERT_TRUE(Tap("moreButton"));
  EXPECT_EQ(LastUrl(), Opened(s.developerPage));
  ASSERT_TRUE(Tap("privacyButton"));
  EXPECT_EQ(LastUrl(), Opened(s.privacyPolicy));
}

TEST_F(MainMenuTest, RatingShowsTheChosenStarsAndRoutesTheSubmit) {
  ASSERT_TRUE(Tap("rateButton"));
  EXPECT_EQ(TextOf("rateContent"), "<b>Enjoying " + Application::settings().appName + "?</b>");
  EXPECT_FALSE(Active("rateSubmit"));
  EXPECT_EQ(ChosenStars(), 0);
  ASSERT_TRUE(Tap("star5"));
  // Choosing 2 after 5 must turn stars 3 to 5 back, so the count is 2 and not 5.
  ASSERT_TRUE(Tap("star2"));
  EXPECT_EQ(ChosenStars(), 2);
  EXPECT_TRUE(Active("rateSubmit"));

  ASSERT_TRUE(Tap("rateLater"));
  EXPECT_FALSE(Active("RateDialog"));
  // No support address ships: feedback opens the page that says where it goes.
  ASSERT_TRUE(Application::settings().supportEmail.empty());
  const std::string feedback = Opened(Application::settings().feedbackPage);
  struct Case {
    int stars;
    bool ratingPage;
  };
  // 3 and 4 sit on either side of the boundary. Ending with 1 after 5 makes the last link change
  // back to feedback, so a submit that opened nothing would fail.
  for (Case c : {Case{3, false}, Case{4, true}, Case{5, true}, Case{1, false}}) {
    ASSERT_TRUE(Tap("rateButton"));
    EXPECT_EQ(ChosenStars(), 0) << "opening resets the stars";
    ASSERT_TRUE(Tap("star" + std::to_string(c.stars)));
    ASSERT_TRUE(Tap("rateSubmit"));
    EXPECT_FALSE(Active("rateUsBox"));
    EXPECT_TRUE(Active("thanksBox"));
    if (c.ratingPage)
      EXPECT_EQ(LastUrl(), Opened(Application::settings().storePage)) << c.stars;
    else
      EXPECT_EQ(LastUrl(), feedback) << c.stars;
    ASSERT_TRUE(Tap("thanksClose"));
    EXPECT_FALSE(Active("RateDialog"));
  }
}

}  // namespace
}  // namespace dt::test
