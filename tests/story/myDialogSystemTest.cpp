// The story dialog: its typewriter on real time, Next and Skip, the pause of the one dialog
// that holds the game, the end event, the HUD given back and the closing.
#include <gtest/gtest.h>

#include "platform/store/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "story/StoryFixture.h"
#include "story/TypeWriterEffect.h"

namespace dt::test {
namespace {

class myDialogSystemTest : public StoryFixture {
 protected:
  // Opens `d` on story `story` and steps until its first line has started typing.
  void Open(myDialogSystem& d, int story = 0) {
    d.gameObject().SetActive(true);
    d.StoryToShow(story);
    StepSeconds(0.5 + 0.05);
  }
  static const std::string& Shown(const myDialogSystem& d) { return d.DialogText->text; }
  int ended = 0;
  void Listen() {
    world.System<DialogEnded>().Add(nullptr, [this] { ++ended; });
  }
};

TEST_F(myDialogSystemTest, TypesOneCharacterEveryTenthOfASecondOfRealTime) {
  myDialogSystem& d = Dialog("Dialog", {"Hello there."});
  Open(d);
  EXPECT_EQ(Shown(d), "");
  StepSeconds(0.1);
  EXPECT_EQ(Shown(d), "H");
  world.time().timeScale = 0;  // typing goes on while the game is paused
  StepSeconds(0.5);
  // A character each 0.1 s, give or take the frame each step resumes on.
  EXPECT_GE(Shown(d).size(), 5u);
  EXPECT_LE(Shown(d).size(), 6u);
  StepSeconds(1.0);
  EXPECT_EQ(Shown(d), "Hello there.");
  EXPECT_TRUE(d.LineDone());
}

TEST_F(myDialogSystemTest, AStoryAskedForWhilePausedWaitsForTheGameToRun) {
  myDialogSystem& d = Dialog("Dialog", {"Hi"});
  d.gameObject().SetActive(true);
  world.time().timeScale = 0;
  d.StoryToShow(0);
  StepSeconds(3);
  EXPECT_EQ(Shown(d), "");
  world.time().timeScale = 1;
  StepSeconds(0.8);
  EXPECT_EQ(Shown(d), "Hi");
}

// Pressed while a line types, or before its first letter, Next finishes the line; the
// press after it goes on to the next line, typed at the one speed.
TEST_F(myDialogSystemTest, NextFinishesTheLineBeingTypedAndThenGoesOn) {
  for (double typedFor : {0.3, 0.0}) {
    SCOPED_TRACE(typedFor);
    myDialogSystem& d = Dialog("Dialog", {"abcdefghij", "0123456789", "last"});
    d.gameObject().SetActive(true);
    d.StoryToShow(0);
    StepSeconds(typedFor > 0 ? 0.55 + typedFor : 0.1);  // typing, or not yet begun
    d.btnNext();
    EXPECT_EQ(d.storyLineNo, 0);
    EXPECT_EQ(Shown(d), "abcdefghij");
    EXPECT_TRUE(d.LineDone());
    StepSeconds(0.6);
    EXPECT_EQ(Shown(d), "abcdefghij") << "the finished line stays";
    d.btnNext();
    EXPECT_EQ(d.storyLineNo, 1);
    EXPECT_EQ(Shown(d), "");
    StepSeconds(0.55);
    EXPECT_GE(Shown(d).size(), 4u) << Shown(d);
    EXPECT_LE(Shown(d).size(), 6u) << Shown(d);
    d.btnNext();
    d.btnNext();
    EXPECT_EQ(d.storyLineNo, 2);
    StepSeconds(0.55);
    EXPECT_EQ(Shown(d), "last");
    d.gameObject().SetActive(false);
  }
}

TEST_F(myDialogSystemTest, TheLastNextEndsTheStoryAndTheDialogClosesASecondLater) {
  Listen();
  myDialogSystem& d = Dialog("Dialog", {"one line"});
  GameObject& cut = Spawn("Cut");
  GameObject& fade = Spawn("Fade");
  fade.SetActive(false);
  CanvasGroup& header = Spawn("Header").AddComponent<CanvasGroup>();
  CanvasGroup& minimap = Spawn("Minimap").AddComponent<CanvasGroup>();
  header.SetAlpha(0);
  minimap.SetAlpha(0);
  d.cuttScene = &cut;
  d.fadeout = &fade;
  d.headerButtonsCanvas = &header;
  d.minimapCanvas = &minimap;
  Open(d);
  d.btnNext();  // finishes the line
  EXPECT_EQ(ended, 0);
  d.btnNext();  // one line: the Next after it ends the story
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.Contains("storylineDialogEnd: 0"));
  EXPECT_TRUE(fade.activeSelf());
  EXPECT_EQ(header.alpha(), 1);
  EXPECT_EQ(minimap.alpha(), 1);
  StepSeconds(0.9);
  EXPECT_TRUE(d.gameObject().activeSelf());
  EXPECT_TRUE(cut.activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_FALSE(cut.activeSelf());
  EXPECT_TRUE(d.isCutSceneDone);
}

TEST_F(myDialogSystemTest, SkipStopsTheRevealAndRaisesTheEventEachTime) {
  Listen();
  myDialogSystem& d = Dialog("Dialog", {"a long line that is cut short"});
  Open(d);
  StepSeconds(0.25);
  const std::string before = Shown(d);
  d.Skip();
  d.Skip();
  EXPECT_EQ(ended, 2);
  // Shorter than the one-second delay before closing, so the dialog is still open and the text
  // stands still because of the skip.
  StepSeconds(0.5);
  EXPECT_EQ(Shown(d), before) << "the reveal stops at the skip";
}

TEST_F(myDialogSystemTest, InstructionDialog2HoldsTheGameUntilASecondAfterTheEnd) {
  myDialogSystem& d = Dialog("InstructionDialog2", {"Stop.", "Listen."});
  d.pausesGame = true;  // as the scene sets it on this dialog
  Open(d);
  EXPECT_EQ(world.time().timeScale, 0);
  d.btnNext();  // finishes "Stop."
  d.btnNext();
  StepSeconds(0.9);
  EXPECT_EQ(Shown(d), "Listen.");
  d.btnNext();
  StepSeconds(0.9);
  EXPECT_EQ(world.time().timeScale, 0);
  StepSeconds(0.2);
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_FALSE(d.gameObject().activeSelf());
}

// A dialog that ends with the level's briefing up (the opening cutscene's shows it) closes
// but leaves the game held until the briefing's Go.
TEST_F(myDialogSystemTest, ClosingUnderTheBriefingLeavesTheGameHeld) {
  GameManager::Of(world).CurrentLevel = 1;
  LevelManager& lm = Controller();
  Step();
  myDialogSystem& d = Dialog("InstructionDialog2", {"Stop."});
  d.pausesGame = true;
  Open(d);
  lm.ShowWholeInstruction();
  d.btnNext();
  d.btnNext();
  StepSeconds(1.2);
  EXPECT_FALSE(d.gameObject().activeSelf());
  EXPECT_EQ(world.time().timeScale, 0);
  lm.HideInstruction();
  EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(myDialogSystemTest, TheFirstCloseAfterTheFriendPointLeavesStoryTwoOncePerRun) {
  SettingsStore::Instance().SetInt("isFriendDone", 100);
  myDialogSystem& d = Dialog("Dialog", {"x"}, 1);
  Open(d, 1);
  d.Skip();
  StepSeconds(1.1);
  EXPECT_EQ(GameManager::Of(world).storyNo, 2);
  EXPECT_TRUE(myDialogSystem::isSkipDone);
  Open(d, 1);
  d.Skip();
  StepSeconds(1.1);
  EXPECT_EQ(GameManager::Of(world).storyNo, 1) << "only the first close after the friend point";
}

TEST_F(myDialogSystemTest, ShowsWhoSpeaksEachLine) {
  myDialogSystem& d = Dialog("Dialog", {"Hey.", "Hello.", "..."});
  d.dialogStories[0].speakers = {"Marco", "Vic"};
  d.SpeakerName = &TextWidget("Name");
  GameObject& face = Spawn("Face");
  d.Portrait = &face.AddComponent<Image>();
  Sprite marco;
  d.speakerPortraits = {{"Marco", &marco}};
  face.SetActive(false);
  d.gameObject().SetActive(true);
  d.StoryToShow(0);
  // From the first frame, before the first letter.
  EXPECT_EQ(d.SpeakerName->text, "Marco");
  EXPECT_TRUE(face.activeSelf());
  EXPECT_EQ(d.Portrait->sprite, &marco);
  StepSeconds(0.55);
  d.btnNext();
  d.btnNext();
  EXPECT_EQ(d.SpeakerName->text, "Vic");
  EXPECT_FALSE(face.activeSelf()) << "a speaker without a portrait shows none";
  d.btnNext();
  d.btnNext();
  EXPECT_EQ(d.SpeakerName->text, "");
}

TEST_F(myDialogSystemTest, OpenedWithoutAStoryItShowsItsOwnOrReportsAMissingOne) {
  myDialogSystem& d = Dialog("Friend", {"Marco here."}, 3);
  d.dialogStories[3].speakers = {"Marco"};
  GameObject& face = Spawn("Face");
  face.SetActive(false);
  d.Portrait = &face.AddComponent<Image>();
  Sprite marco;
  d.speakerPortraits = {{"Marco", &marco}};
  d.openingStory = 3;
  d.gameObject().SetActive(true);  // as the friend point opens it
  EXPECT_TRUE(face.activeSelf()) << "its speaker shows from the first frame";
  EXPECT_EQ(d.Portrait->sprite, &marco);
  StepSeconds(0.7);
  EXPECT_EQ(GameManager::Of(world).storyNo, 3);
  StepSeconds(1.2);
  EXPECT_EQ(Shown(d), "Marco here.");

  myDialogSystem& bare = Dialog("Bare", {"a"});
  GameManager::Of(world).storyNo = -1;  // a level just started
  bare.gameObject().SetActive(true);
  bare.btnNext();  // no story: the press ends it, with one error line
  EXPECT_TRUE(log.Contains("story -1 has no lines"));
}

TEST_F(myDialogSystemTest, TypeWriterTypesItsTextOnGameTimeWheneverEnabled) {
  GameObject& go = Spawn("Tip");
  go.SetActive(false);
  Text& t = go.AddComponent<Text>();
  TypeWriterEffect& tw = go.AddComponent<TypeWriterEffect>();
  tw.mystring = "Tips";
  t.text = "old";
  go.SetActive(true);
  EXPECT_EQ(t.text, "T") << "the first character at once";
  EXPECT_TRUE(log.Contains("mystring: Tips"));
  // The remaining three characters fit into 0.2 s, so this effect types faster than the dialog's
  // tenth of a second per character.
  StepSeconds(0.2);
  EXPECT_EQ(t.text, "Tips");
  // Switching the object off and on starts the text over from its first character, even after it
  // was fully typed.
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(t.text, "T");
}

}  // namespace
}  // namespace dt::test
