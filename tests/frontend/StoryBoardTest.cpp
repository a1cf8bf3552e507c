// The main menu's story board: the story typed line by line on real time, Next through the
// lines to level selection, Skip at once, and its edge cases in a small world.
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/storyboard/storyBoard.h"
#include "platform/core/Time.h"

namespace dt::test {
namespace {

class StoryBoardTest : public FrontendFixture {
 protected:
  // Builds a board with one story made of `lines`. The object is inactive while its text and story
  // are filled in, so both are in place when the board wakes on SetActive(true).
  storyBoard& Board(std::vector<std::string> lines, const std::string& name = "Board") {
    GameObject& go = Spawn(name);
    go.SetActive(false);
    storyBoard& b = go.AddComponent<storyBoard>();
    b.DialogText = &Spawn("BoardText", {}, &go.transform()).AddComponent<Text>();
    b.dialogStories = {{std::move(lines)}};
    go.SetActive(true);
    return b;
  }
};

TEST_F(StoryBoardTest, TheMenuBoardIsReadLineByLineIntoLevelSelection) {
  Load(SceneId::MainMenu);
  Step();
  ASSERT_TRUE(Tap("playButton"));
  Step();
  auto* board = Comp<storyBoard>("storyBoard");
  ASSERT_NE(board, nullptr);
  const std::vector<std::string> lines =
      board->dialogStories.at(0).instructions;  // outlives the menu
  ASSERT_GE(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Waiting for the whole line matters: Next on a half-typed line would only finish it, and the
    // loop would fall one line behind.
    ASSERT_TRUE(StepUntil([&] { return TextOf("storyBoardText") == lines[i]; }, 12));
    EXPECT_EQ(Scene(), SceneId::MainMenu);
    ASSERT_TRUE(Tap("storyBoardNext"));
    Step();
  }
  EXPECT_TRUE(WaitForScene(SceneId::LevelSelect, 1)) << "the last Next goes on to level selection";
}

TEST_F(StoryBoardTest, AOneLineStoryLeavesAtTheNextAfterItsLineIsOut) {
  storyBoard& b = Board({"Only line."});
  // At 0.6 s the line is still being typed, so the first Next completes it and the second one
  // leaves.
  StepSeconds(0.6);
  b.btnNext();
  Step();
  EXPECT_EQ(b.DialogText->text, "Only line.") << "the first Next finishes the line";
  EXPECT_NE(Scene(), SceneId::LevelSelect);
  b.btnNext();
  Step();
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
}

TEST_F(StoryBoardTest, NextWhileTypingFinishesTheLineAndAnEmptyLineAddsNothing) {
  storyBoard& b = Board({"abcdefghij", "0123456789", ""});
  StepSeconds(0.5 + 0.35);
  b.btnNext();
  // No frame is stepped after btnNext, so the line must be completed inside the call, with
  // storyLineNo still at 0.
  EXPECT_EQ(b.DialogText->text, "abcdefghij");
  EXPECT_EQ(b.storyLineNo, 0);
  b.btnNext();
  StepSeconds(0.55);
  // If the first line's reveal were still running beside the new one, more than 6 characters could
  // be out after 0.55 s.
  EXPECT_LE(b.DialogText->text.size(), 6u) << "one reveal types the next line";
  StepSeconds(0.8);
  EXPECT_EQ(b.DialogText->text, "0123456789");
  b.btnNext();
  StepSeconds(0.5);
  // The empty line clears the previous text and counts as done without a character typed.
  EXPECT_EQ(b.DialogText->text, "");
  EXPECT_TRUE(b.LineDone());
  EXPECT_NE(Scene(), SceneId::LevelSelect) << "still on the board";
}

TEST_F(StoryBoardTest, ABoardThatPausesTheGamePausesItForGood) {
  storyBoard& b = Board({"Wait.", "Still waiting."}, "InstructionDialog2");
  // The flag is set after the board has become active, and the pause still takes hold within 0.6
  // s.
  b.pausesGame = true;
  StepSeconds(0.6);
  EXPECT_EQ(world.time().timeScale, 0);
  StepSeconds(1);
  EXPECT_EQ(b.DialogText->text, "Wait.") << "the reveal runs on real time";
  b.btnNext();
  StepSeconds(3);
  EXPECT_EQ(world.time().timeScale, 0);
  // Skip must change the scene even with the time scale at 0.
  b.btnSkip();
  Step();
  EXPECT_EQ(Scene(), SceneId::LevelSelect);
}

}  // namespace
}  // namespace dt::test
