// The whole road from the first screen into a level, driven by scripted taps: loading and
// consent, main menu, level selection, vehicle selection, gameplay.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/pilot/LevelPilot.h"
#include "frontend/FrontendFixture.h"
#include "frontend/storyboard/storyBoard.h"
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
  // A player who has played before: level 2 unlocked, coins for the hot hatch but not for
  // anything in the gun shop afterwards, consent never given.
  // The data directory is prepared as an earlier run left it, then read back from disk.
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  Preferences::Of(world).SetLevelUnlock(2);
  GameCurrency::Of(world).SetCurrency(4000);
  SettingsStore::Close();
  ResetState();
  ASSERT_EQ(SettingsStore::Open(dir.Path()), "");

  Load(SceneId::Loading);
  Step();
  ASSERT_TRUE(Active("consentDialog"));
  ASSERT_TRUE(Click("consentYes"));
  ASSERT_TRUE(WaitForScene(SceneId::MainMenu, 14));  // five tips: 2 x 5 + 3 s

  Step();
  ASSERT_TRUE(Click("playButton"));
  ASSERT_TRUE(Active("storyBoard"));
  ASSERT_TRUE(Click("storyBoardSkip"));
  ASSERT_TRUE(WaitForScene(SceneId::LevelSelect, 1));

  Step();
  EXPECT_FALSE(Click("Level3")) << "level 3 is still locked";
  ASSERT_TRUE(Click("Level2"));
  ASSERT_TRUE(WaitForScene(SceneId::VehicleSelect, 5));

  Step();
  ASSERT_TRUE(Click("rightButton"));
  ASSERT_TRUE(Click("buyButton"));
  EXPECT_EQ(GameCurrency::Of(world).Currency(), 1000);
  ASSERT_TRUE(Click("playButton"));
  ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));

  Step(2);
  LevelManager* lm = LevelManager::Instance.get();
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->Current, 2);
  EXPECT_EQ(GameManager::Of(world).CurrentLevel, 2);
  EXPECT_EQ(Preferences::Of(world).CurrentPlayer(), 2);
  EXPECT_FALSE(lm->isGoTOBuy);
  EXPECT_TRUE(Active("Level2"));

  const std::vector<std::string> expected = {"MainMenu", "Level_Selection", "Vehicle_Selection",
                                             "Game_Started_2"};
  EXPECT_EQ(AnalyticsFile(), expected);
}

// A new install: consent, the menu, the story board read to its end, level 1 picked with the
// first vehicle, level 1 won by the pilot through the joystick, and Next into level 2.
TEST_F(FrontEndRoadTest, ANewPlayerReadsTheStoryWinsLevelOneAndGoesOnToLevelTwo) {
  Load(SceneId::Loading);
  Step();
  ASSERT_TRUE(Click("consentYes"));
  ASSERT_TRUE(WaitForScene(SceneId::MainMenu, 14));

  Step();
  ASSERT_TRUE(Click("playButton"));
  auto* board = Any("storyBoard")->GetComponent<storyBoard>();
  ASSERT_NE(board, nullptr);
  const std::size_t lines = board->dialogStories.at(0).instructions.size();
  for (std::size_t i = 0; i < lines; ++i) {
    ASSERT_TRUE(StepUntil([&] { return board->HasLine() && board->LineDone(); }, 12)) << i;
    ASSERT_TRUE(Click("storyBoardNext"));
  }
  ASSERT_TRUE(WaitForScene(SceneId::LevelSelect, 1));

  Step();
  EXPECT_FALSE(Click("Level2")) << "a new install starts at level 1";
  ASSERT_TRUE(Click("Level1"));
  ASSERT_TRUE(WaitForScene(SceneId::VehicleSelect, 5));
  Step();
  ASSERT_TRUE(Click("playButton"));
  ASSERT_TRUE(WaitForScene(SceneId::Gameplay, 20));

  LevelPilot pilot(world);
  pilot.Begin(1);
  const auto& status = GameManager::Of(world).GameStatus;
  for (int i = 0; i < static_cast<int>(200 / kFrame) && !status; ++i) {
    pilot.Drive();
    Step();
  }
  pilot.Release();
  ASSERT_EQ(status.value_or("playing"), "Win");
  ASSERT_TRUE(StepUntil([&] { return Active("nextButton"); }, 10));
  StepSeconds(3);
  EXPECT_EQ(Preferences::Of(world).LevelUnlock(), 2);
  ASSERT_TRUE(Click("nextButton"));
  ASSERT_TRUE(
      StepUntil([] { return LevelManager::Instance && LevelManager::Instance->Current == 2; }, 20));
  EXPECT_EQ(GameManager::Of(world).CurrentLevel, 2);
}

}  // namespace
}  // namespace dt::test
