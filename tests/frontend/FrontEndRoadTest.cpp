// The whole road from the first screen into a level, driven by scripted taps: loading and
// consent, main menu, level selection, vehicle selection, gameplay.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/FrontendFixture.h"
#include "level/LevelManager.h"
#include "state/LockInApps.h"

namespace dt::test {
namespace {

class FrontEndRoadTest : public FrontendFixture {
 protected:
  // The analytics file of this test's data directory, not the recorder.
  FrontEndRoadTest() {
    Analytics::SetDirectory(dir.Path());
    Analytics::SetService(nullptr);
  }
  ~FrontEndRoadTest() override { Analytics::SetDirectory({}); }

  // Taps `path` through the input script in the next frame; false when the tap was refused.
  bool Click(const std::string& path) {
    ScriptedInput& script = world.System<InputSystem>().script();
    const int refused = script.failedClicks();
    ScriptEvent e;
    e.action = ScriptEvent::Action::Click;
    e.path = path;
    script.Queue(e);
    Step();
    return script.failedClicks() == refused;
  }
  std::vector<std::string> AnalyticsFile() {
    std::vector<std::string> names;
    std::ifstream in(dir.Path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("event")) names.push_back(j["event"].get<std::string>());
    }
    return names;
  }
};

TEST_F(FrontEndRoadTest, FromTheLoadingScreenIntoLevelTwoWithTheSecondVehicle) {
  // A player who has played before: level 2 unlocked, coins for the muscle car but not for
  // anything in the gun shop afterwards, consent never given.
  // The data directory is prepared as an earlier run left it, then read back from disk.
  LockInApps::RunFirstTimeSetup();
  Preferences::Instance().SetLevelUnlock(2);
  GameCurrency::Instance().SetCurrency(4000);
  SettingsStore::Close();
  ResetState();
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");

  Load(0);
  Step();
  ASSERT_TRUE(Active("consentDialog"));
  ASSERT_TRUE(Click("consentYes"));
  ASSERT_TRUE(WaitForScene(1, 14));  // five tips: 2 x 5 + 3 s

  Step();
  ASSERT_TRUE(Click("playButton"));
  ASSERT_TRUE(WaitForScene(2, 1));

  Step();
  EXPECT_FALSE(Click("Level3")) << "level 3 is still locked";
  ASSERT_TRUE(Click("Level2"));
  ASSERT_TRUE(WaitForScene(3, 5));

  Step();
  ASSERT_TRUE(Click("rightButton"));
  ASSERT_TRUE(Click("buyButton"));
  EXPECT_EQ(GameCurrency::Instance().Currency(), 1000);
  ASSERT_TRUE(Click("playButton"));
  ASSERT_TRUE(WaitForScene(4, 20));

  Step(2);
  LevelManager* lm = LevelManager::Instance.get();
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->Current, 2);
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
  EXPECT_EQ(Preferences::Instance().CurrentPlayer(), 2);
  EXPECT_FALSE(lm->isGoTOBuy);
  EXPECT_TRUE(Active("Level2"));

  const std::vector<std::string> expected = {"MainMenu", "Level_Selection", "Vehicle_Selection",
                                             "Game_Started_2"};
  EXPECT_EQ(AnalyticsFile(), expected);
}

}  // namespace
}  // namespace dt::test
