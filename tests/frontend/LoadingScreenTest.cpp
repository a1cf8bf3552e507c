#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/loading/AssetsLoadingScript.h"
#include "frontend/loading/ConsentScript.h"
#include "services/Advertising.h"
#include "state/LockInApps.h"

namespace dt::test {
namespace {

class LoadingScreenTest : public FrontendFixture {
 protected:
  // The cast is unchecked and needs a LocalAdvertising as the installed service. The service is
  // fetched on every call, so the result stays right after a test replaces it.
  LocalAdvertising& Ads() { return static_cast<LocalAdvertising&>(Advertising::Service()); }
  // The default of -1 keeps "never answered" apart from a stored refusal, which is 0.
  int Consent() { return SettingsStore::Instance().GetInt("ConsentAccepted", -1); }
};

TEST_F(LoadingScreenTest, ConsentIsAskedUntilAcceptedAndTheRunWaitsForTheAnswer) {
  Load(SceneId::Loading);
  Step();
  EXPECT_TRUE(Active("consentDialog"));
  StepSeconds(3);
  EXPECT_EQ(TextOf("tipText"), "") << "no tips before an answer";

  ASSERT_TRUE(Tap("consentNo"));
  EXPECT_FALSE(Active("consentDialog"));
  EXPECT_EQ(Consent(), 0);
  EXPECT_TRUE(Ads().initialised);
  EXPECT_FALSE(Ads().consent);
  EXPECT_FALSE(Ads().bigBannerConsent);
  StepSeconds(1.1);
  EXPECT_FALSE(TextOf("tipText").empty()) << "the dialog's control starts the run";

  // Declined: asked again at the next start.
  Load(SceneId::Loading);
  Step();
  EXPECT_TRUE(Active("consentDialog"));
  ASSERT_TRUE(Tap("consentYes"));
  EXPECT_EQ(Consent(), 1);
  EXPECT_TRUE(Ads().consent);
  EXPECT_EQ(Ads().rewardedLoadedSlot, 6);

  // Accepted: never asked again, and the tips start on their own after 1 s.
  SettingsStore::Close();
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");  // the answer was saved
  Advertising::SetService(nullptr);
  Load(SceneId::Loading);
  Step();
  EXPECT_FALSE(Active("consentDialog"));
  EXPECT_TRUE(Ads().initialised && Ads().consent);
  StepSeconds(0.9);
  EXPECT_EQ(TextOf("tipText"), "");
  StepSeconds(0.2);
  EXPECT_FALSE(TextOf("tipText").empty());
}

TEST_F(LoadingScreenTest, ThreeTipsFillTheBarInSixSecondsAndTheMenuFollowsAtNine) {
  // Not a first start: nothing wipes the answer below.
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  SettingsStore::Instance().SetInt("ConsentAccepted", 1);
  Load(SceneId::Loading);
  auto* run = Comp<AssetsLoadingScript>("Loader");
  ASSERT_NE(run, nullptr);
  run->Instructions = {"one", "two", "three"};
  Image* bar = Comp<Image>("loadingFill");
  Step();  // start-up: the run starts

  // Each step lands a little after the moment it checks; a frame of slack either way.
  StepSeconds(1.05);
  EXPECT_EQ(TextOf("tipText"), "one");
  EXPECT_NEAR(run->incrementvalue, 1.0f / 60, 1e-6);
  StepSeconds(2);
  EXPECT_EQ(TextOf("tipText"), "two");
  EXPECT_NEAR(bar->fillAmount(), 1.0f / 3, 0.02f);
  StepSeconds(2);
  EXPECT_EQ(TextOf("tipText"), "three");
  StepSeconds(1.85);  // 6.9 s
  EXPECT_LT(bar->fillAmount(), 1.0f);
  StepSeconds(0.2);  // 7.1 s: six seconds of tips
  EXPECT_NEAR(bar->fillAmount(), 1.0f, 1e-4f);
  StepSeconds(1.8);  // 8.9 s
  EXPECT_EQ(Scene(), SceneId::Loading);
  StepSeconds(0.2);  // 9 s after the run started
  EXPECT_EQ(Scene(), SceneId::MainMenu);
}

// After the first start any key, click or pad button skips the rest of the tips; the first
// start shows them all, whatever is pressed.
TEST_F(LoadingScreenTest, AKeyClickOrPadButtonSkipsTheTipsAfterTheFirstStart) {
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  SettingsStore::Instance().SetInt("ConsentAccepted", 1);
  struct Case {
    const char* what;
    bool key;
    const char* name;
  };
  const Case cases[] = {
      {"a key", true, "Space"}, {"a click", false, "Fire1"}, {"a pad button", false, "Jump"}};
  for (const Case& c : cases) {
    Load(SceneId::Loading);
    Step();
    StepSeconds(1.5);  // the first tip shows
    ASSERT_FALSE(TextOf("tipText").empty()) << c.what;
    if (c.key) {
      ScriptEvent e;
      e.action = ScriptEvent::Action::Key;
      e.key = *Input::FindKey(c.name);
      world.System<InputSystem>().script().Queue(e);
    } else {
      Press(c.name);
    }
    StepSeconds(0.2);
    EXPECT_EQ(Scene(), SceneId::MainMenu) << c.what << " skips to the main menu";
  }

  // A first start: the consent answered now, the whole run plays whatever is pressed.
  SettingsStore::Instance().SetInt("ConsentAccepted", 0);
  Load(SceneId::Loading);
  Step();
  ASSERT_TRUE(Tap("consentYes"));
  StepSeconds(1.5);
  Press("Fire1");
  StepSeconds(0.5);
  EXPECT_EQ(Scene(), SceneId::Loading) << "the first start keeps its tips";
}

TEST_F(LoadingScreenTest, EmptyLinksFallBackToTheGamesOwnPolicy) {
  Load(SceneId::Loading);
  Step();
  // The policy and the terms are documents the game ships, opened where they lie.
  const std::string privacy = "file://" + Application::FindDocument("privacy.html");
  const std::string terms = "file://" + Application::FindDocument("terms.html");
  ASSERT_NE(privacy, "file://");
  ASSERT_NE(terms, "file://");
  ASSERT_TRUE(Tap("privacyButton"));
  EXPECT_EQ(LastUrl(), privacy);
  ASSERT_TRUE(Tap("consentPrivacy"));
  EXPECT_EQ(LastUrl(), privacy);
  ASSERT_TRUE(Tap("consentTerms"));
  EXPECT_EQ(LastUrl(), terms);
}

// Every link the game's settings name leads to a page or a shipped document: none is a
// placeholder address, and each shipped one is found.
TEST(ShippedLinksTest, TheSettingsLinksAllLeadSomewhere) {
  Application::ReloadSettings();
  const Application::Settings& s = Application::settings();
  for (const std::string* link :
       {&s.developerPage, &s.storePage, &s.privacyPolicy, &s.termsConditions, &s.feedbackPage}) {
    EXPECT_EQ(link->find(".example"), std::string::npos) << *link;
    if (link->rfind("doc:", 0) == 0)
      EXPECT_FALSE(Application::FindDocument(link->substr(4)).empty()) << *link;
    else
      EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
  }
}

TEST_F(LoadingScreenTest, FirstStartRunsTheFirstRunSetUpOnce) {
  Load(SceneId::Loading);
  EXPECT_TRUE(SettingsStore::Instance().GetBool("isNotFirstTime"));
  EXPECT_EQ(SettingsStore::Instance().GetInt("PistolBullets"), 20);
  SettingsStore::Instance().SetInt("PistolBullets", 7);
  Load(SceneId::Loading);
  EXPECT_EQ(SettingsStore::Instance().GetInt("PistolBullets"), 7);
}

// Links leave the game only as http, https or mailto.
TEST(LinkAllowListTest, OnlyWebAndMailLinksAreOpened) {
  LogCapture log;
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://downtown-game.example/store", true},
      {"HTTP://downtown-game.example/", true},
      {"mailto:support@downtown-game.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://downtown-game.example/", false},
      {"https:downtown-game.example", false},
      {"https://downtown-game.example/\n--flag", false},
      {"", false},
      // Shipped documents by plain name only: nothing outside the game's own places.
      {"doc:privacy.html", true},
      {"doc:../LICENSE", false},
      {"doc:/etc/passwd", false},
      {"doc:.hidden", false},
      {"doc:no-such-page.html", false},
  };
  for (const Case& c : cases) {
    const std::size_t before = Application::openedUrls().size();
    EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    EXPECT_EQ(Application::openedUrls().size(), before + (c.opened ? 1 : 0)) << c.url;
  }
}

}  // namespace
}  // namespace dt::test
